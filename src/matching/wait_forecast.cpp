/*
 * Estimates, for each available participant who is not in a playing game, when they will next
 * play. A waiting game's wait is its court's time until the current game leaves, plus one typical
 * game for each game ahead in the queue. Each participant keeps their earliest such game.
 * Participants with no waiting game are ranked by history priority and given order values just
 * below kLastOrder. One stable sort on order then puts all scheduled entries first.
 */
#include "matching/wait_forecast.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "domain/time_format.h"
#include "matching/standings.h"

namespace plumora::matching {
namespace {

constexpr domain::Millis kMinute = 60000;
// 1000 * 60 minutes, that is 1000 hours.
constexpr domain::Millis kLongestTimeLeft = 1000 * 60 * kMinute;
// The largest whole number a page number holds exactly; unscheduled entries sit
// just below it, after every estimated wait.
constexpr std::int64_t kLastOrder = 9007199254740991;

// The court, the position in that court's queue (0 for the next game) and the estimated wait in
// milliseconds.
struct EarliestGame {
  int court = 0;
  std::size_t index = 0;
  domain::Millis wait = 0;
};

// nullptr when the court has no current game; courtBase then counts a full typical game.
const domain::CourtMatch* currentGameOf(int court, const std::vector<domain::CourtMatch>& current) {
  const auto found = std::find_if(current.begin(), current.end(),
                                  [court](const auto& game) { return game.courtNumber == court; });
  return found == current.end() ? nullptr : &*found;
}

// How long until the court's current game leaves the court.
domain::Millis courtBase(const domain::CourtMatch* game, domain::Millis typical,
                         domain::Millis now) {
  if (!game) return typical;
  // A game that is still waiting or has ended frees the court at once.
  if (game->status == domain::MatchStatus::Waiting || game->endedAt) return 0;
  if (!game->startedAt) return typical;  // READY
  // The time left is the typical length minus the time played. With a 12-minute typical game and 5
  // minutes played, 7 minutes remain.
  const auto played = domain::durationBetween(*game->startedAt, now);
  const auto left = played ? domain::durationBetween(*played, typical) : std::nullopt;
  // A stored start too far from now says nothing of the time left: the game counts as
  // just begun.
  if (!left || *left > kLongestTimeLeft) return typical;
  // An overrun gives a negative remainder, which counts as 0.
  return std::max<domain::Millis>(0, *left);
}

// Each participant's earliest waiting game over all queues, found in one pass: on equal
// waits the first in court and queue order stays.
std::unordered_map<std::string, EarliestGame> earliestWaitingGames(
    const std::vector<domain::CourtMatch>& current, const domain::CourtQueues& queues,
    domain::Millis typical, domain::Millis now) {
  std::unordered_map<std::string, EarliestGame> earliest;
  for (const auto& [court, queue] : queues) {
    const domain::Millis base = courtBase(currentGameOf(court, current), typical, now);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      // With a base of 4 minutes and a 12-minute typical game, the third game in the queue (q = 2)
      // waits 4 + 2 * 12 = 28 minutes.
      const EarliestGame game{court, q, base + static_cast<domain::Millis>(q) * typical};
      for (const auto* team : {&queue[q].teamA, &queue[q].teamB}) {
        for (const auto& player : *team) {
          // try_emplace keeps the first game seen. A later game replaces it only when strictly
          // earlier, so on equal waits the game met first in iteration order stays.
          const auto [found, added] = earliest.try_emplace(player.id, game);
          if (!added && game.wait < found->second.wait) found->second = game;
        }
      }
    }
  }
  return earliest;
}

std::unordered_set<std::string> playersOfPlayingGames(
    const std::vector<domain::CourtMatch>& current) {
  std::unordered_set<std::string> ids;
  for (const auto& game : current) {
    // Only PLAYING games exclude a participant, so players of a READY game still get an entry.
    if (game.status != domain::MatchStatus::Playing) continue;
    for (const auto* team : {&game.teamA, &game.teamB}) {
      for (const auto& player : *team) ids.insert(player.id);
    }
  }
  return ids;
}

WaitForecastEntry scheduledEntry(const domain::Participant& player, const EarliestGame& game) {
  // Rounds up to whole minutes: 61,000 ms gives 2 and 0 gives 0.
  const domain::Millis minutes = std::max<domain::Millis>(0, (game.wait + kMinute - 1) / kMinute);
  const std::string court = std::to_string(game.court) + "번 코트 · ";
  WaitForecastEntry entry;
  entry.player = player;
  entry.scheduled = true;
  // The wait in milliseconds is the sort key, so scheduled entries come out by estimated wait.
  entry.order = game.wait;
  // Index 0 reads "다음 경기" and index 2 reads "3번째 예정".
  entry.label = game.index == 0 ? "다음 경기" : std::to_string(game.index + 1) + "번째 예정";
  entry.detail =
      minutes <= 1 ? court + "곧 시작" : court + "약 " + std::to_string(minutes) + "분 후";
  return entry;
}

}  // namespace

std::vector<WaitForecastEntry> waitForecast(const std::vector<domain::Participant>& roster,
                                            const HistoryIndex& history,
                                            const std::vector<domain::CourtMatch>& current,
                                            const domain::CourtQueues& queues, domain::Millis now) {
  std::vector<HistoryStats> stats;
  stats.reserve(roster.size());
  // One set of counters per roster entry, in roster order, as the second overload pairs them by
  // index.
  for (const auto& player : roster) stats.push_back(history.statsOf(player.id, &player, now));
  return waitForecast(roster, stats, history.typicalGameMs(), current, queues, now);
}

std::vector<WaitForecastEntry> waitForecast(const std::vector<domain::Participant>& roster,
                                            const std::vector<HistoryStats>& rosterStats,
                                            domain::Millis typical,
                                            const std::vector<domain::CourtMatch>& current,
                                            const domain::CourtQueues& queues, domain::Millis now) {
  std::vector<WaitForecastEntry> entries;
  std::vector<std::pair<double, WaitForecastEntry>> unscheduled;
  const auto inPlayingGame = playersOfPlayingGames(current);
  const auto earliest = earliestWaitingGames(current, queues, typical, now);
  // Stops at the shorter list, so participants past the end of rosterStats get no entry.
  for (std::size_t i = 0; i < roster.size() && i < rosterStats.size(); ++i) {
    const auto& player = roster[i];
    if (player.status != domain::ParticipantStatus::Available) continue;
    if (inPlayingGame.contains(player.id)) continue;
    if (const auto game = earliest.find(player.id); game != earliest.end()) {
      entries.push_back(scheduledEntry(player, game->second));
      continue;
    }
    const HistoryStats& stats = rosterStats[i];
    WaitForecastEntry entry;
    entry.player = player;
    entry.detail =
        "현재 " + std::to_string(stats.waitMinutes) + "분 대기 · 다음 자동 매칭 우선 고려";
    // The priority is computed with no scheduled games; the sort below puts lower scores first.
    unscheduled.emplace_back(historyPriority(stats, 0), std::move(entry));
  }
  // Stable, so equal scores keep roster order.
  std::stable_sort(unscheduled.begin(), unscheduled.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto count = static_cast<std::int64_t>(unscheduled.size());
  for (std::int64_t i = 0; i < count; ++i) {
    WaitForecastEntry& entry = unscheduled[static_cast<std::size_t>(i)].second;
    entry.label = "편성 대기 " + std::to_string(i + 1) + "순위";
    // With count 3, the orders are kLastOrder-3, -2 and -1. They keep rank order and sit after
    // every scheduled entry whose wait is smaller.
    entry.order = kLastOrder - count + i;
    entries.push_back(std::move(entry));
  }
  // Stable, so scheduled entries with equal waits keep roster order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.order < b.order; });
  return entries;
}

}  // namespace plumora::matching
