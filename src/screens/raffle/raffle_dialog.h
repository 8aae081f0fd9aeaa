#pragma once

#include <string_view>
#include <vector>

#include "app/region_sender.h"
#include "platform/scheduler.h"
#include "render/template_set.h"
#include "screens/console/console_context.h"
#include "screens/raffle/raffle_view.h"

namespace plumora::screens {

// The gift raffle over the operator screen: draws one of today's participants at a
// time with a short run of flipping names, never the same one twice until the results
// are reset. The winner list is the session's (stored by its effects); what the dialog
// shows lives here. Writes no storage itself.
class RaffleDialog {
 public:
  static constexpr std::int64_t kFlipPeriodMs = 85;
  static constexpr std::int64_t kDrawDurationMs = 2400;

  explicit RaffleDialog(ConsoleContext& context) : context_(context) {}
  ~RaffleDialog();
  RaffleDialog(const RaffleDialog&) = delete;
  RaffleDialog& operator=(const RaffleDialog&) = delete;

  app::Region region(const render::TemplateSet& templates) const;
  bool handle(std::string_view action, const domain::Json& args);
  bool isOpen() const { return ui_.open; }
  const RaffleUi& ui() const { return ui_; }

  // Opens with nothing drawn yet; only while someone is on the roster.
  void open();
  // Stops a running draw (nobody is drawn) and closes.
  void close();
  // Starts a draw among the candidates of this moment.
  void draw();
  // Empties the winner list once the operator confirms.
  void reset();

 private:
  void flip();
  void finish();
  void cancelTimers();
  void changed() const;

  ConsoleContext& context_;
  RaffleUi ui_;
  // The candidates of the draw under way, fixed when it began.
  std::vector<domain::Participant> drawing_;
  platform::TimerId flipTimer_ = 0;
  platform::TimerId stopTimer_ = 0;
};

}  // namespace plumora::screens
