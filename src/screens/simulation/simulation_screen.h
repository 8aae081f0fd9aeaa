#pragma once

#include <optional>
#include <vector>

#include "app/screen.h"
#include "screens/operator_screen_table.h"
#include "screens/simulation/simulation_run.h"
#include "screens/simulation/simulation_view.h"

namespace plumora::screens {

// The load simulator ("MATCH LAB"): plays rounds of automatic matching on made-up
// participants, off the window's thread, and reports whether the rules held and how
// fast the search was. Reads the stored court numbers once when it opens; stores
// nothing and sends nothing to the participant window. Leaving stops a run at once.
class SimulationScreen final : public app::Screen {
 public:
  // How often the run's clock moves on the page.
  static constexpr std::int64_t kClockPeriodMs = 100;

  explicit SimulationScreen(const ScreenServices& services,
                            SimulationWork work = loadSimulationWork());
  ~SimulationScreen() override;
  SimulationScreen(const SimulationScreen&) = delete;
  SimulationScreen& operator=(const SimulationScreen&) = delete;

  std::vector<app::Region> regions(const render::TemplateSet& templates) override;
  bool handle(std::string_view action, const domain::Json& args) override;
  std::vector<domain::Json> takePageCommands() override;

  SimulationUi& ui() { return ui_; }
  const SimulationUi& ui() const { return ui_; }

  // The run button: checks the count and starts a run.
  void start();
  // Puts the largest count into the field.
  void setMaximumLoad();

 private:
  void progressed(int done, int requested);
  void finished(matching::SimulationReport report);
  void failed();
  void stopClock();
  void changed() const;

  ScreenServices services_;
  SimulationWork work_;
  SimulationUi ui_;
  domain::Millis runStartedAt_ = 0;
  platform::TimerId clock_ = 0;
  std::vector<domain::Json> commands_;
  // Last, so it goes first: no answer reaches a screen half gone.
  std::optional<SimulationRun> run_;
};

}  // namespace plumora::screens
