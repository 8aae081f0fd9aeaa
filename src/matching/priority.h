#pragma once

#include <optional>

namespace plumora::matching {

// The counters that make a participant's urgency to play.
struct FairnessStats {
  int completedGames = 0;
  int scheduledGames = 0;
  int consecutiveGames = 0;
  int consecutiveRests = 0;
  double waitMinutes = 0;
  std::optional<double> randomTieBreaker;
};

// Lower plays sooner. Two rests in a row outrank any game count; otherwise each
// game played or planned costs 100, each game of the current run 35, a rest gives
// back 45 (two at most) and waiting 0.75 a minute (120 minutes at most).
double priorityScore(const FairnessStats& stats);

}  // namespace plumora::matching
