#pragma once

#include <vector>

#include "board/board_value.h"
#include "domain/records.h"

namespace plumora::board {

// The pins once a board operation replaced current games: a court whose game is now
// another game (another id, or other players) loses its pin, and the players of the
// game it held lose theirs. A game that only started or ended is not replaced.
domain::Pins pinsAfterReplacement(domain::Pins pins, const CurrentGames& before,
                                  const CurrentGames& after);

}  // namespace plumora::board
