#pragma once

#include <optional>

#include "display/display_state.h"
#include "domain/json_codec.h"

namespace plumora::display {

// What the board keeps besides the stored evening.
struct BoardStatus {
  // When the store was last read; none before the first read.
  std::optional<domain::Millis> lastReflected;
  std::optional<int> highlightedCourt;
  // The refresh button was pressed a moment ago.
  bool refreshing = false;
  bool fullscreen = false;
};

// The view of every region of the participant status board at `now`, one member per
// region: "top", "hero", "main", "guide", "foot".
domain::Json presentParticipantBoard(const DisplayState& state, const BoardStatus& status,
                                     domain::Millis now);

}  // namespace plumora::display
