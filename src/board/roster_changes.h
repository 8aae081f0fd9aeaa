#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_value.h"

namespace plumora::board {

// What happened to a participant on the roster that the board must follow.
enum class RosterChange {
  // The status became `resting` or `left`: games not yet started let them go.
  SetAway,
  // Taken off the roster: every game lets them go, a game in play included.
  Removed,
};

// The board once the participant is gone from it: current games holding them become
// free courts (READY ones only for `SetAway`, any phase for `Removed`, and a game in
// play is dropped without a record), and every waiting game holding them is deleted.
// Nothing when the board holds nothing of theirs. Pure: the pin and the direct-game
// editor are the caller's.
std::optional<BoardValue> boardAfterRosterChange(const BoardValue& board,
                                                 const std::string& participantId,
                                                 RosterChange change);

// The pins once the board followed the roster change from `before` to `after`: the
// participant's own pin goes, and so do the pin of every court whose game was let go
// and the pins of that game's players, since a free court has nothing to keep and a
// pinned free court would never be matched again.
domain::Pins pinsAfterRosterChange(domain::Pins pins, const BoardValue& before,
                                   const BoardValue& after, const std::string& participantId);

}  // namespace plumora::board
