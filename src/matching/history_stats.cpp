#include "matching/history_stats.h"

#include <algorithm>

#include "domain/time_format.h"

namespace plumora::matching {
namespace {

constexpr domain::Millis kShortestCountedGame = 180000;
constexpr domain::Millis kLongestCountedGame = 3600000;
constexpr domain::Millis kMinute = 60000;

domain::Millis sessionStartOf(const std::optional<domain::CourtSettings>& settings) {
  return settings ? settings->sessionStartedAt : 0;
}

std::vector<domain::CompletedGame> byCompletion(std::vector<domain::CompletedGame> games) {
  std::stable_sort(games.begin(), games.end(),
                   [](const auto& a, const auto& b) { return a.completedAt < b.completedAt; });
  return games;
}

std::vector<std::string> distinctRounds(const std::vector<domain::CompletedGame>& games) {
  std::vector<std::string> order;
  std::unordered_set<std::string> seen;
  for (const auto& game : games) {
    if (seen.insert(game.roundId).second) order.push_back(game.roundId);
  }
  return order;
}

}  // namespace

std::vector<domain::CompletedGame> todayGames(
    const std::vector<domain::CompletedGame>& history,
    const std::optional<domain::CourtSettings>& settings) {
  const domain::Millis start = sessionStartOf(settings);
  std::vector<domain::CompletedGame> today;
  std::copy_if(history.begin(), history.end(), std::back_inserter(today),
               [start](const auto& game) { return game.completedAt >= start; });
  return today;
}

std::vector<std::string> roundOrder(const std::vector<domain::CompletedGame>& history,
                                    const std::optional<domain::CourtSettings>& settings) {
  return distinctRounds(byCompletion(todayGames(history, settings)));
}

domain::Millis typicalGameMs(const std::vector<domain::CompletedGame>& history) {
  std::vector<domain::Millis> durations;
  for (const auto& game : history) {
    const auto duration = domain::durationBetween(game.startedAt, game.endedAt);
    if (duration && *duration >= kShortestCountedGame && *duration <= kLongestCountedGame) {
      durations.push_back(*duration);
    }
  }
  if (durations.empty()) return kDefaultTypicalGameMs;
  const auto middle = durations.begin() + static_cast<std::ptrdiff_t>(durations.size() / 2);
  std::nth_element(durations.begin(), middle, durations.end());
  return *middle;
}

HistoryIndex::HistoryIndex(const std::vector<domain::CompletedGame>& history,
                           const std::optional<domain::CourtSettings>& settings)
    : sessionStartedAt_(sessionStartOf(settings)),
      typicalGameMs_(matching::typicalGameMs(history)) {
  const auto today = byCompletion(todayGames(history, settings));
  std::unordered_map<std::string, std::size_t> roundIndex;
  for (const auto& roundId : distinctRounds(today)) {
    roundIndex.emplace(roundId, rounds_.size());
    rounds_.emplace_back();
  }
  // A round's games are all records with its id, earlier evenings included.
  for (const auto& game : history) {
    const auto found = roundIndex.find(game.roundId);
    if (found == roundIndex.end()) continue;
    Round& round = rounds_[found->second];
    round.finishedAt = std::max(round.finishedAt, game.completedAt);
    for (const auto& p : game.teamA) round.players.insert(p.id);
    for (const auto& p : game.teamB) round.players.insert(p.id);
  }
  for (const auto& game : today) {
    todayByCompletion_.push_back(lineupOf(game));
    todayMatchIds_.insert(game.matchId);
    std::unordered_set<std::string> counted;
    for (const auto* team : {&game.teamA, &game.teamB}) {
      for (const auto& p : *team) {
        if (!counted.insert(p.id).second) continue;
        ++gamesToday_[p.id];
        auto& last = lastCompletedToday_[p.id];
        last = std::max(last, game.completedAt);
      }
    }
  }
}

HistoryStats HistoryIndex::statsOf(const std::string& id, const domain::Participant* onRoster,
                                   domain::Millis now) const {
  const domain::Millis joined = onRoster ? onRoster->joinedAt : 0;
  const domain::Millis since = onRoster ? onRoster->availableSince : joined;
  HistoryStats stats;
  if (const auto found = gamesToday_.find(id); found != gamesToday_.end()) {
    stats.games = found->second;
  }
  for (const Round& round : rounds_) {
    if (round.finishedAt >= joined && !round.players.count(id)) ++stats.rests;
  }
  // Both runs restart when the participant last became available.
  for (auto round = rounds_.rbegin(); round != rounds_.rend(); ++round) {
    if (round->finishedAt < since || !round->players.count(id)) break;
    ++stats.consecutive;
  }
  for (auto round = rounds_.rbegin(); round != rounds_.rend(); ++round) {
    if (round->finishedAt < since || round->players.count(id)) break;
    ++stats.consecutiveRests;
  }
  domain::Millis from = std::max(sessionStartedAt_, since);
  if (const auto last = lastCompletedToday_.find(id); last != lastCompletedToday_.end()) {
    from = std::max(from, last->second);
  }
  // Stored times too far from now to subtract are no real wait.
  const auto waited = domain::durationBetween(from, now);
  stats.waitMinutes = waited && *waited > 0 ? *waited / kMinute : 0;
  return stats;
}

HistoryStats historyStats(const std::string& id, const std::vector<domain::Participant>& roster,
                          const std::vector<domain::CompletedGame>& history,
                          const std::optional<domain::CourtSettings>& settings,
                          domain::Millis now) {
  return HistoryIndex(history, settings).statsOf(id, findParticipant(roster, id), now);
}

const domain::Participant* findParticipant(const std::vector<domain::Participant>& roster,
                                           const std::string& id) {
  const auto found = std::find_if(roster.begin(), roster.end(),
                                  [&](const domain::Participant& p) { return p.id == id; });
  return found == roster.end() ? nullptr : &*found;
}

}  // namespace plumora::matching
