/*
 * Builds what one matching call needs from today's history plus context games: pair and quartet
 * counts for judging combinations, and a priority for each participant. MatchingPriorities turns
 * the context into planned rounds once. It then merges each participant's history stats with their
 * planned-round stats into a FairnessStats and scores it. matchingPriority wraps this for a single
 * participant.
 */
#include "matching/match_context.h"

#include "matching/priority.h"
#include "matching/rounding.h"

namespace plumora::matching {
namespace {

constexpr double kMinute = 60000;

// A context game counts only while its status is Playing; games with any other status add nothing.
bool holdsGame(const domain::CourtMatch& game) {
  return game.status == domain::MatchStatus::Playing;
}

}  // namespace

PairCounts matchPairCounts(const HistoryIndex& history,
                           const std::vector<domain::CourtMatch>& context) {
  // Held context games are appended with no check against today's history, unlike in
  // matchQuartetCounts.
  std::vector<Lineup> games = history.todayByCompletion();
  for (const auto& game : context) {
    if (holdsGame(game)) games.push_back(lineupOf(game));
  }
  return countPairings(games);
}

QuartetCounts matchQuartetCounts(const HistoryIndex& history,
                                 const std::vector<domain::CourtMatch>& context) {
  std::vector<Lineup> games = history.todayByCompletion();
  for (const auto& game : context) {
    // A held game whose id is already in today's history is skipped, so it is counted only once.
    if (holdsGame(game) && !history.isTodayMatchId(game.id)) games.push_back(lineupOf(game));
  }
  return countQuartets(games);
}

// roster_ and history_ are kept as references, so both must outlive this object. planned_ is built
// from the context once and reused for every participant.
MatchingPriorities::MatchingPriorities(const std::vector<domain::Participant>& roster,
                                       const HistoryIndex& history,
                                       const std::vector<domain::CourtMatch>& context,
                                       domain::Millis now)
    : roster_(roster), history_(history), planned_(context), now_(now) {}

MatchingPriority MatchingPriorities::of(const domain::Participant& participant,
                                        std::optional<double> tieBreaker) const {
  const HistoryStats h =
      history_.statsOf(participant.id, findParticipant(roster_, participant.id), now_);
  const ScheduleStats s = planned_.statsOf(participant.id);
  // A plan, when there is one, decides the runs; every planned round sat out adds
  // one typical game of waiting.
  const int runGames = s.hasRounds ? s.consecutiveGames : h.consecutive;
  const int runRests = s.hasRounds ? s.consecutiveRests : h.consecutiveRests;
  // The typical game length is converted to whole minutes. For example, a typical game of 720000
  // ms is 12 minutes, so two planned rests add 24 minutes to the history's wait.
  const double typicalMinutes =
      roundHalfUp(static_cast<double>(history_.typicalGameMs()) / kMinute);
  FairnessStats stats;
  stats.completedGames = h.games;
  stats.scheduledGames = s.scheduledGames;
  stats.consecutiveGames = runGames;
  stats.consecutiveRests = runRests;
  stats.waitMinutes = static_cast<double>(h.waitMinutes) + runRests * typicalMinutes;
  stats.randomTieBreaker = tieBreaker;
  // The opportunity count adds games played to games scheduled, so 3 played and 1 scheduled give
  // 4.
  return MatchingPriority{priorityScore(stats), h.games + s.scheduledGames};
}

MatchingPriority matchingPriority(const domain::Participant& participant,
                                  const std::vector<domain::Participant>& roster,
                                  const HistoryIndex& history,
                                  const std::vector<domain::CourtMatch>& context,
                                  domain::Millis now, std::optional<double> tieBreaker) {
  // Builds the whole priorities object for one participant. To score many participants, reuse one
  // MatchingPriorities so the context is converted only once.
  return MatchingPriorities(roster, history, context, now).of(participant, tieBreaker);
}

}  // namespace plumora::matching
