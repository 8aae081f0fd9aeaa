/*
 * Groups planned games into rounds by round id and answers, per participant, how many rounds
 * include them and how long their run of playing or of resting is at the end of the plan.
 * PlannedRounds does the grouping once so that statsOf can be asked about many participants, and
 * scheduleStats builds it for a single question.
 */
#include "matching/schedule_stats.h"

#include <unordered_map>

namespace plumora::matching {

PlannedRounds::PlannedRounds(const std::vector<domain::CourtMatch>& games) {
  std::unordered_map<std::string, std::size_t> roundIndex;
  for (const auto& game : games) {
    // A round made only of free courts gets no entry, so it counts neither as a game nor as a
    // rest.
    if (game.teamA.empty() && game.teamB.empty()) continue;  // a free court plans nobody
    // emplace keeps the first index, so rounds stay in order of first appearance even when a
    // round's games are not adjacent.
    const auto [it, added] = roundIndex.emplace(game.roundId, rounds_.size());
    if (added) rounds_.emplace_back();
    auto& players = rounds_[it->second];
    for (const auto& p : game.teamA) players.insert(p.id);
    for (const auto& p : game.teamB) players.insert(p.id);
  }
}

ScheduleStats PlannedRounds::statsOf(const std::string& participantId) const {
  ScheduleStats stats;
  stats.hasRounds = !rounds_.empty();
  for (const auto& players : rounds_) stats.scheduledGames += players.count(participantId) ? 1 : 0;
  // Both runs count back from the last round. For example, rounds in, out, in, in give 3 games, 2
  // consecutive games and 0 rests.
  for (auto round = rounds_.rbegin(); round != rounds_.rend() && round->count(participantId);
       ++round) {
    ++stats.consecutiveGames;
  }
  for (auto round = rounds_.rbegin(); round != rounds_.rend() && !round->count(participantId);
       ++round) {
    ++stats.consecutiveRests;
  }
  return stats;
}

ScheduleStats scheduleStats(const std::vector<domain::CourtMatch>& games,
                            const std::string& participantId) {
  return PlannedRounds(games).statsOf(participantId);
}

}  // namespace plumora::matching
