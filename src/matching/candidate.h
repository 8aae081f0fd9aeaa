#pragma once

#include <optional>
#include <vector>

#include "matching/matching_request.h"

namespace plumora::matching {

// An arrangement under consideration; for all four measures lower is better.
struct MatchingCandidate {
  std::vector<std::optional<CourtSlot>> slots;
  double projectedSpread = 0;
  double selectedPriority = 0;
  double repeatedQuartets = 0;
  double qualityScore = 0;
};

// Compares the leading measures that decide before the quality score: even game
// counts first, then the most urgent players, then fewer repeated fours.
// Negative when `a` is better, positive when `b` is, 0 on a tie.
int compareLeadingMeasures(const MatchingCandidate& a, const MatchingCandidate& b);

// True when there is no best yet or the candidate wins at the first measure that
// differs; on a full tie the candidate found first stays.
bool isBetterCandidate(const MatchingCandidate& candidate, const MatchingCandidate* best);

}  // namespace plumora::matching
