#pragma once

#include <cstddef>
#include <optional>

#include "board/board_value.h"
#include "board/reservations.h"
#include "matching/slot_fill.h"
#include "platform/random.h"

namespace plumora::board {

// A reordered or shortened queue with what it set off: a direct game that became
// first takes its players out of the other direct games, and automatic waiting games
// let go of every reserved player.
struct QueueEdit {
  BoardValue board;
  RefillReport report;
};

// The waiting game at `index` swapped with its neighbour (`direction` -1 or +1); none
// when the neighbour is outside the queue or the board has no current games.
std::optional<QueueEdit> movedWaitingGame(const matching::FillEvening& evening,
                                          const BoardValue& board, int courtNumber,
                                          std::size_t index, int direction,
                                          platform::Random& random);

// The waiting game at `index` deleted; none when there is no such game or the board
// has no current games.
std::optional<QueueEdit> deletedWaitingGame(const matching::FillEvening& evening,
                                            const BoardValue& board, int courtNumber,
                                            std::size_t index, platform::Random& random);

}  // namespace plumora::board
