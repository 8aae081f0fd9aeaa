#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/region_sender.h"
#include "display/participant_board_view.h"
#include "persistence/broadcast_channel.h"
#include "persistence/working_store.h"
#include "phone/phone_board.h"
#include "platform/scheduler.h"
#include "platform/window_ops.h"
#include "render/template_set.h"

namespace plumora::app {

struct ParticipantBoardServices {
  const persistence::WorkingStore& store;
  platform::Scheduler& scheduler;
  persistence::BroadcastHub& hub;
  platform::WindowOps& windows;
  std::string label;
  // The phone board, whose address the board shows in a corner while it is on.
  phone::PhoneBoard* phone = nullptr;
};

// The participant status board while it is shown: reads the store when it opens, on
// every change message and on its refresh button; ticks the clock every second;
// highlights a court card for a moment; toggles its window's fullscreen state.
// `changed` asks the window to render again.
class ParticipantBoard {
 public:
  static constexpr std::int64_t kClockPeriodMs = 1000;
  static constexpr std::int64_t kHighlightMs = 920;
  static constexpr std::int64_t kRefreshingMs = 420;

  ParticipantBoard(ParticipantBoardServices services, std::function<void()> changed);
  ~ParticipantBoard();
  ParticipantBoard(const ParticipantBoard&) = delete;
  ParticipantBoard& operator=(const ParticipantBoard&) = delete;

  // The board's regions inside `parent`, rendered at the current time.
  std::vector<Region> regions(const render::TemplateSet& templates) const;
  // True when the action is the board's.
  bool handle(std::string_view action, const domain::Json& args);
  // The window was resized or changed its state: ask for fullscreen again.
  void windowStateChanged();

  const display::DisplayState& state() const { return state_; }
  const display::BoardStatus& status() const { return status_; }

 private:
  void read();
  void highlight(int court);
  void refresh();
  void toggleFullscreen();
  void askFullscreen();

  ParticipantBoardServices services_;
  std::function<void()> changed_;
  display::DisplayState state_;
  display::BoardStatus status_;
  std::unique_ptr<persistence::BroadcastChannel> channel_;
  platform::TimerId clock_ = 0;
  platform::TimerId highlightTimer_ = 0;
  platform::TimerId refreshTimer_ = 0;
  std::uint64_t phoneListener_ = 0;
};

}  // namespace plumora::app
