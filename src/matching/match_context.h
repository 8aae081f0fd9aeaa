#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"
#include "matching/pair_counts.h"
#include "matching/schedule_stats.h"

namespace plumora::matching {

// Pair counts a matching call works with: today's games by completion, then the
// context games that hold a game. An ended game still on its court is in both
// and counts twice.
PairCounts matchPairCounts(const HistoryIndex& history,
                           const std::vector<domain::CourtMatch>& context);

// Quartet counts for a matching call; an ended game still on its court counts once.
QuartetCounts matchQuartetCounts(const HistoryIndex& history,
                                 const std::vector<domain::CourtMatch>& context);

struct MatchingPriority {
  double priority = 0;
  // Games had today plus rounds planned in the context.
  int opportunityCount = 0;
};

// Priorities of participants for a matching call against the given context games.
class MatchingPriorities {
 public:
  MatchingPriorities(const std::vector<domain::Participant>& roster, const HistoryIndex& history,
                     const std::vector<domain::CourtMatch>& context, domain::Millis now);

  MatchingPriority of(const domain::Participant& participant,
                      std::optional<double> tieBreaker = std::nullopt) const;

 private:
  const std::vector<domain::Participant>& roster_;
  const HistoryIndex& history_;
  PlannedRounds planned_;
  domain::Millis now_;
};

MatchingPriority matchingPriority(const domain::Participant& participant,
                                  const std::vector<domain::Participant>& roster,
                                  const HistoryIndex& history,
                                  const std::vector<domain::CourtMatch>& context,
                                  domain::Millis now,
                                  std::optional<double> tieBreaker = std::nullopt);

}  // namespace plumora::matching
