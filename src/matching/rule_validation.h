#pragma once

#include <vector>

#include "domain/records.h"
#include "matching/pair_counts.h"
#include "matching/simulation_report.h"

namespace plumora::matching {

// Checks the games of one round against the doubles rules: the gender make-up of
// the type, no player twice in the round, high and low grades split across the
// teams of a 2 + 2 game two weights or more apart, and no four together for a
// third time (`before` counts the fours of the earlier rounds). Each failure is an
// error issue with the game's court.
std::vector<SimulationIssue> validateRound(int round, const std::vector<domain::CourtMatch>& games,
                                           const QuartetCounts& before);

}  // namespace plumora::matching
