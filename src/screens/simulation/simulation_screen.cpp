/*
 * Drives the load simulator screen. start checks the typed count, clears the last result and
 * launches a SimulationRun whose listener calls progressed, finished or failed on the event loop.
 * While the run goes, a repeating scheduler timer updates the elapsed time every kClockPeriodMs,
 * and finished or failed cancels that timer. Each change calls the services' changed hook so the
 * page is rendered again through regions. Page commands wait in commands_ until takePageCommands
 * empties them.
 */
#include "screens/simulation/simulation_screen.h"

#include <cmath>
#include <utility>

#include "matching/load_simulation.h"
#include "matching/rounding.h"
#include "persistence/storage_keys.h"
#include "screens/number_text.h"
#include "screens/simulation/simulation_intents.h"

namespace plumora::screens {
namespace {

constexpr const char* kFailureText =
    "시뮬레이션 중 예상하지 못한 오류가 발생했어요. 인원 수를 줄여 다시 실행해 주세요.";
const std::vector<int> kSimulatorExampleCourts = {1, 2, 3, 4};

// Gives a rounded share of rounds done: for example, 1 of 3 gives 33.33, which rounds to 33. A
// requested count of zero or less gives 0 instead of dividing by it.
int percentOf(int done, int requested) {
  if (requested <= 0) return 0;
  return static_cast<int>(matching::roundHalfUp(100.0 * done / requested));
}

std::optional<std::string> storedCourtsText(const persistence::WorkingStore& store,
                                            std::string_view key) {
  const auto text = store.get(key);
  return text ? std::optional(text->str()) : std::nullopt;
}

}  // namespace

SimulationScreen::SimulationScreen(const ScreenServices& services, SimulationWork work)
    : services_(services), work_(std::move(work)) {
  // The stored court settings are read only here. When they are missing or unusable, courts 1 to 4
  // stand in, and exampleCourts makes the setup card say so.
  const auto stored =
      simulationCourtsFrom(storedCourtsText(services_.store, persistence::keys::kCourts));
  ui_.courtNumbers = stored.value_or(kSimulatorExampleCourts);
  ui_.exampleCourts = !stored;
}

// The clock is cancelled before the run is dropped. Destroying the run stops and joins its worker,
// and answers still queued then find no listener.
SimulationScreen::~SimulationScreen() {
  stopClock();
  run_.reset();
}

std::vector<app::Region> SimulationScreen::regions(const render::TemplateSet& templates) {
  domain::Json report = nullptr;
  // The report region gets null until a run has finished.
  if (ui_.report) report = presentSimulationReport(*ui_.report);
  return {
      {"operator-main", "root", templates.render("simulation_screen", domain::Json::object())},
      {"sim-setup", "operator-main",
       templates.render("simulation_setup", presentSimulationSetup(ui_))},
      {"sim-progress", "operator-main",
       templates.render("simulation_progress", {{"progress", presentSimulationProgress(ui_)}})},
      {"sim-report", "operator-main", templates.render("simulation_report", {{"report", report}})},
  };
}

bool SimulationScreen::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(simulationIntents(), *this, action, args);
}

std::vector<domain::Json> SimulationScreen::takePageCommands() {
  return std::exchange(commands_, {});
}

void SimulationScreen::start() {
  if (ui_.running) return;
  const auto typed = numberFromText(ui_.countText);
  // When the text is not a number, or simulationParticipantCount turns the number away, the error
  // line is set and nothing starts.
  const auto count = typed ? matching::simulationParticipantCount(*typed) : std::nullopt;
  if (!count) {
    ui_.error = matching::participantCountMessage();
    return;
  }
  ui_.error.clear();
  ui_.report.reset();
  ui_.progress = 0;
  ui_.running = true;
  ui_.progressShown = true;
  ui_.runningForMs = 0;
  auto& scheduler = services_.scheduler;
  runStartedAt_ = scheduler.now();
  const matching::SimulationSetup setup{*count, ui_.courtNumbers,
                                        matching::kDefaultSimulationRounds, scheduler.now()};
  // A finished run still held here is destroyed, and its thread joined, before the new run takes
  // its place.
  run_.reset();
  run_.emplace(scheduler, work_, setup,
               SimulationRun::Listener{
                   [this](int done, int requested) { progressed(done, requested); },
                   [this](matching::SimulationReport report) { finished(std::move(report)); },
                   [this] { failed(); }});
  // The listener lambdas and this timer hold this, so the destructor ends both before the screen
  // goes.
  clock_ = scheduler.every(kClockPeriodMs, [this] {
    ui_.runningForMs = services_.scheduler.now() - runStartedAt_;
    changed();
  });
}

void SimulationScreen::setMaximumLoad() {
  if (ui_.running) return;
  ui_.countText = std::to_string(matching::kMaxSimulationParticipants);
  // The page's input gets the new text through a queued setValue command, which takePageCommands
  // later hands over.
  commands_.push_back({{"name", "setValue"}, {"selector", "#sim-count"}, {"text", ui_.countText}});
}

void SimulationScreen::progressed(int done, int requested) {
  // Progress that arrives once the run is no longer marked running is dropped.
  if (!ui_.running) return;
  ui_.progress = percentOf(done, requested);
  changed();
}

void SimulationScreen::finished(matching::SimulationReport report) {
  stopClock();
  ui_.running = false;
  // The percentage is taken from the report, so a run that stopped early shows the share it really
  // completed.
  ui_.progress = percentOf(report.completedRounds, report.requestedRounds);
  ui_.report = std::move(report);
  changed();
}

void SimulationScreen::failed() {
  stopClock();
  ui_.running = false;
  ui_.report.reset();
  // The failure text is shown in the setup card's error line, and the report stays empty.
  ui_.error = kFailureText;
  changed();
}

// clock_ goes back to 0 as its timer is cancelled, so finished, failed and the destructor can each
// call this.
void SimulationScreen::stopClock() { services_.scheduler.cancel(std::exchange(clock_, 0)); }

void SimulationScreen::changed() const {
  if (services_.changed) services_.changed();
}

}  // namespace plumora::screens
