#include <algorithm>

#include "app/operator_session.h"

namespace plumora::app {

// The clock is set whenever the current games change, and ticks every second while a
// game is being played, every 30 seconds otherwise.
void OperatorSession::followClock() {
  if (generations_.board != clockBoard_) {
    clockBoard_ = generations_.board;
    clock_ = now();
  }
  const bool playing =
      state_.matches &&
      std::any_of(state_.matches->begin(), state_.matches->end(), [](const CourtMatch& game) {
        return domain::courtPhase(game) == domain::CourtPhase::Playing;
      });
  const std::int64_t period = playing ? kClockPlayingPeriodMs : kClockIdlePeriodMs;
  if (clockTimer_ != 0 && period == clockPeriod_) return;
  services_.scheduler.cancel(clockTimer_);
  clockPeriod_ = period;
  clockTimer_ = services_.scheduler.every(period, [this] {
    clock_ = now();
    if (renderRequest_) renderRequest_();
  });
}

}  // namespace plumora::app
