#pragma once

#include <optional>
#include <vector>

#include "domain/records.h"

namespace plumora::board {

// The current games of the evening: none before the first game is made (or after the
// board was cleared), else one per configured court in court order.
using CurrentGames = std::optional<std::vector<domain::CourtMatch>>;

// Current games and queues as one value: what board operations take and return.
struct BoardValue {
  CurrentGames matches;
  domain::CourtQueues queues;

  bool operator==(const BoardValue&) const = default;
};

}  // namespace plumora::board
