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

// A court's current game turned into a free court: no players, no type, no times.
// Every other member (id, round, origin, marks) stays as it was.
domain::CourtMatch asFreeCourt(const domain::CourtMatch& game);

// The board once the participant is gone from it: current games holding them become
// free courts (READY ones only for `SetAway`, any phase for `Removed`, and a game in
// play is dropped without a record), and every waiting game holding them is deleted.
// Nothing when the board holds nothing of theirs. Pure: the pin and the direct-game
// editor are the caller's.
std::optional<BoardValue> boardAfterRosterChange(const BoardValue& board,
                                                 const std::string& participantId,
                                                 RosterChange change);

// The pinned players without this participant.
std::vector<std::string> withoutPlayerPin(std::vector<std::string> lockedPlayerIds,
                                          const std::string& participantId);

}  // namespace plumora::board
