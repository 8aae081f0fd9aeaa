#pragma once

#include <optional>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"
#include "platform/random.h"

namespace plumora::matching {

inline constexpr int kPartialRematchRepetitions = 800;
inline constexpr int kPlacementTries = 80;

struct PartialRematchInput {
  const std::vector<domain::Participant>& roster;
  const std::vector<int>& courtNumbers;  // configured order
  const std::vector<domain::CourtMatch>& matches;
  const domain::CourtQueues& queues;
  const domain::Pins& pins;
  const HistoryIndex& history;
  domain::Millis now = 0;
};

// New current games around the pins: courts that are pinned or whose game has begun
// stay as they are; a READY game holding a pinned player keeps that player's slot and
// team and gets new partners of the right genders; every other court gets a new game
// from the remaining available participants, or a free-court record when they run
// out. Of many random tries the board with the fewest repeated fours and the lowest
// grade and pair costs wins. None when no try keeps the doubles rules.
std::optional<std::vector<domain::CourtMatch>> pinnedPartialRematch(
    const PartialRematchInput& input, platform::Random& random);

}  // namespace plumora::matching
