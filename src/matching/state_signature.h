#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/records.h"

namespace plumora::matching {

// What a search depends on, as one counter per part of the evening. A counter moves
// only when its part changes, so two signatures are equal exactly when nothing a
// search reads has changed in between. Pins, shuttle fields, the clock and screen
// state are no part of it. Comparing counters instead of a text of the whole
// evening keeps a change cheap with a history of thousands of games.
struct StateSignature {
  std::uint64_t players = 0;  // id, name, gender, grade, status, joinedAt, availableSince
  std::uint64_t courts = 0;   // session id and start, court numbers
  std::uint64_t board = 0;    // current games and queues: ids, rounds, states, player ids
  std::uint64_t history = 0;  // completed games: ids, rounds, completion, player ids

  bool operator==(const StateSignature&) const = default;
};

// Whether the parts a search reads are the same in `before` and `after`.
bool samePlayersPart(const std::vector<domain::Participant>& before,
                     const std::vector<domain::Participant>& after);
bool sameCourtsPart(const std::optional<domain::CourtSettings>& before,
                    const std::optional<domain::CourtSettings>& after);
bool sameBoardPart(const std::optional<std::vector<domain::CourtMatch>>& matchesBefore,
                   const domain::CourtQueues& queuesBefore,
                   const std::optional<std::vector<domain::CourtMatch>>& matchesAfter,
                   const domain::CourtQueues& queuesAfter);
// Compares from the newest game back, so an added or removed game is found at
// once; only a replacement that keeps the length walks the whole history.
bool sameHistoryPart(const std::vector<domain::CompletedGame>& before,
                     const std::vector<domain::CompletedGame>& after);

}  // namespace plumora::matching
