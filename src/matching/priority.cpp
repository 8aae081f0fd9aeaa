#include "matching/priority.h"

#include <algorithm>

namespace plumora::matching {

double priorityScore(const FairnessStats& s) {
  // Summed term by term in this order so that fractional waits and tie-breakers
  // give the same value everywhere.
  double score = s.consecutiveRests >= 2 ? -10000.0 : 0.0;
  score += static_cast<double>(s.completedGames + s.scheduledGames) * 100;
  score += static_cast<double>(s.consecutiveGames) * 35;
  score -= static_cast<double>(std::min(s.consecutiveRests, 2)) * 45;
  score -= std::min(std::max(s.waitMinutes, 0.0), 120.0) * 0.75;
  score += s.randomTieBreaker.value_or(0);
  return score;
}

}  // namespace plumora::matching
