/*
 * Works out once, from the game history, what the per-participant statistics need. Counted
 * durations are kept sorted for a median. Today's rounds are numbered in the order their first
 * games finished, each with its latest completion, and each participant keeps the ascending list
 * of rounds they played. statsOf answers from these tables without another pass, and add extends
 * them in place for a game finishing after today's latest. The free functions do the same work
 * once per call.
 */
#include "matching/history_stats.h"

#include <algorithm>

#include "domain/time_format.h"

namespace plumora::matching {
namespace {

// Bounds of a counted game in milliseconds: 3 minutes and 60 minutes, both inclusive.
constexpr domain::Millis kShortestCountedGame = 180000;
constexpr domain::Millis kLongestCountedGame = 3600000;
constexpr domain::Millis kMinute = 60000;

domain::Millis sessionStartOf(const std::optional<domain::CourtSettings>& settings) {
  // Without settings the evening starts at 0, so every game counts as today's.
  return settings ? settings->sessionStartedAt : 0;
}

std::vector<domain::CompletedGame> byCompletion(std::vector<domain::CompletedGame> games) {
  // Stable, so games with equal completion times keep their history order, which fixes the order
  // of rounds on a tie.
  std::stable_sort(games.begin(), games.end(),
                   [](const auto& a, const auto& b) { return a.completedAt < b.completedAt; });
  return games;
}

// A finished game's duration when it counts towards the typical game: 3 to 60 minutes.
std::optional<domain::Millis> countedDuration(const domain::CompletedGame& game) {
  const auto duration = domain::durationBetween(game.startedAt, game.endedAt);
  // durationBetween can give no duration at all, and such a game is not counted.
  if (!duration || *duration < kShortestCountedGame || *duration > kLongestCountedGame) {
    return std::nullopt;
  }
  return duration;
}

std::vector<std::string> distinctRounds(const std::vector<domain::CompletedGame>& games) {
  std::vector<std::string> order;
  std::unordered_set<std::string> seen;
  for (const auto& game : games) {
    // A round takes its place where its first game appears.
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
    if (const auto duration = countedDuration(game)) durations.push_back(*duration);
  }
  if (durations.empty()) return kDefaultTypicalGameMs;
  // Takes the upper middle: with four durations it picks index 2, the third smallest. nth_element
  // only partly sorts the list.
  const auto middle = durations.begin() + static_cast<std::ptrdiff_t>(durations.size() / 2);
  std::nth_element(durations.begin(), middle, durations.end());
  return *middle;
}

HistoryIndex::HistoryIndex(const std::vector<domain::CompletedGame>& history,
                           const std::optional<domain::CourtSettings>& settings)
    : sessionStartedAt_(sessionStartOf(settings)) {
  for (const auto& game : history) {
    if (const auto duration = countedDuration(game)) durations_.push_back(*duration);
  }
  std::sort(durations_.begin(), durations_.end());
  // The same upper middle as typicalGameMs, e.g. 10, 12, 20 and 30 minutes give 20.
  if (!durations_.empty()) typicalGameMs_ = durations_[durations_.size() / 2];
  const auto today = byCompletion(todayGames(history, settings));
  for (const auto& roundId : distinctRounds(today)) {
    roundIndex_.emplace(roundId, static_cast<std::uint32_t>(finishedAt_.size()));
    // Starts at the lowest value so the max below takes the round's real latest completion.
    finishedAt_.push_back(std::numeric_limits<domain::Millis>::min());
  }
  // A round's games are all records with its id, earlier evenings included.
  for (const auto& game : history) {
    // Kept so that add can refuse a new round id already used on an earlier evening. Games of
    // today's rounds completed before the start still raise the round's finish and list their
    // players.
    if (game.completedAt < sessionStartedAt_) earlierRounds_.insert(game.roundId);
    const auto found = roundIndex_.find(game.roundId);
    if (found == roundIndex_.end()) continue;
    const std::uint32_t round = found->second;
    finishedAt_[round] = std::max(finishedAt_[round], game.completedAt);
    for (const auto* team : {&game.teamA, &game.teamB}) {
      // A round can be pushed more than once for a player; the pass below sorts the lists and
      // drops repeats.
      for (const auto& p : *team) roundsOf_[p.id].push_back(round);
    }
  }
  for (auto& [id, rounds] : roundsOf_) {
    std::sort(rounds.begin(), rounds.end());
    rounds.erase(std::unique(rounds.begin(), rounds.end()), rounds.end());
  }
  // A sorted copy lets statsOf count rounds finished since a time with one binary search.
  sortedFinishes_ = finishedAt_;
  std::sort(sortedFinishes_.begin(), sortedFinishes_.end());
  // Counted in completion order, so todayByCompletion_ stays earliest first.
  for (const auto& game : today) countToday(game);
}

void HistoryIndex::countToday(const domain::CompletedGame& game) {
  todayByCompletion_.push_back(lineupOf(game));
  todayMatchIds_.insert(game.matchId);
  // value_or makes the first game's completion the starting value.
  latestToday_ = std::max(latestToday_.value_or(game.completedAt), game.completedAt);
  std::unordered_set<std::string> counted;
  for (const auto* team : {&game.teamA, &game.teamB}) {
    for (const auto& p : *team) {
      // A player listed twice in one game is counted once.
      if (!counted.insert(p.id).second) continue;
      ++gamesToday_[p.id];
      auto& last = lastCompletedToday_[p.id];
      last = std::max(last, game.completedAt);
    }
  }
}

// A game completed today, no earlier than any other of today, keeps today's order of
// rounds: it goes last, in a round of its own or in the round it belongs to.
bool HistoryIndex::add(const domain::CompletedGame& game) {
  if (game.completedAt < sessionStartedAt_) return false;
  if (latestToday_ && game.completedAt < *latestToday_) return false;
  const auto known = roundIndex_.find(game.roundId);
  // A round new to today whose id belongs to an earlier evening is refused; its earlier games
  // would have to be part of the round's finish and players.
  if (known == roundIndex_.end() && earlierRounds_.contains(game.roundId)) return false;

  if (const auto duration = countedDuration(game)) {
    // Inserting at upper_bound keeps the durations ascending, so the median can be read straight
    // off the middle again.
    durations_.insert(std::upper_bound(durations_.begin(), durations_.end(), *duration), *duration);
    typicalGameMs_ = durations_[durations_.size() / 2];
  }
  std::uint32_t round = 0;
  if (known == roundIndex_.end()) {
    round = static_cast<std::uint32_t>(finishedAt_.size());
    roundIndex_.emplace(game.roundId, round);
    finishedAt_.push_back(game.completedAt);
    sortedFinishes_.push_back(game.completedAt);  // the latest of all
  } else {
    round = known->second;
    const domain::Millis before = finishedAt_[round];
    finishedAt_[round] = std::max(before, game.completedAt);
    // Removes one copy of the round's old finish and puts the new one back in order, e.g. finishes
    // 10, 20, 30 with round 20 now finishing at 35 become 10, 30, 35.
    sortedFinishes_.erase(std::lower_bound(sortedFinishes_.begin(), sortedFinishes_.end(), before));
    sortedFinishes_.insert(
        std::upper_bound(sortedFinishes_.begin(), sortedFinishes_.end(), finishedAt_[round]),
        finishedAt_[round]);
  }
  for (const auto* team : {&game.teamA, &game.teamB}) {
    for (const auto& p : *team) {
      auto& rounds = roundsOf_[p.id];
      const auto at = std::lower_bound(rounds.begin(), rounds.end(), round);
      // Keeps each participant's list ascending and without repeats.
      if (at == rounds.end() || *at != round) rounds.insert(at, round);
    }
  }
  countToday(game);
  return true;
}

HistoryStats HistoryIndex::statsOf(const std::string& id, const domain::Participant* onRoster,
                                   domain::Millis now) const {
  // Someone not on the roster counts from time 0, so every round counts towards them.
  const domain::Millis joined = onRoster ? onRoster->joinedAt : 0;
  const domain::Millis since = onRoster ? onRoster->availableSince : joined;
  HistoryStats stats;
  if (const auto found = gamesToday_.find(id); found != gamesToday_.end()) {
    stats.games = found->second;
  }
  static const std::vector<std::uint32_t> kNone;
  const auto played = roundsOf_.find(id);
  const std::vector<std::uint32_t>& rounds = played == roundsOf_.end() ? kNone : played->second;
  // Rounds finished since joining, less those among them the participant played in.
  stats.rests =
      static_cast<int>(sortedFinishes_.end() -
                       std::lower_bound(sortedFinishes_.begin(), sortedFinishes_.end(), joined));
  for (const std::uint32_t round : rounds) stats.rests -= finishedAt_[round] >= joined ? 1 : 0;
  // Both runs walk back from the last round and restart when the participant last
  // became available; `rounds` is ascending, so its back is the latest round played.
  auto latest = rounds.rbegin();
  for (auto round = static_cast<std::int64_t>(finishedAt_.size()) - 1; round >= 0; --round) {
    const bool playedIn = latest != rounds.rend() && *latest == round;
    // Counts the last rounds played in a row, e.g. having played rounds 2, 3 and 4 of rounds 0 to
    // 4 gives 3. The count stops at the first round not played or finished before availability.
    if (finishedAt_[static_cast<std::size_t>(round)] < since || !playedIn) break;
    ++stats.consecutive;
    ++latest;
  }
  latest = rounds.rbegin();
  for (auto round = static_cast<std::int64_t>(finishedAt_.size()) - 1; round >= 0; --round) {
    const bool playedIn = latest != rounds.rend() && *latest == round;
    // `latest` stays on the last round played, and the run stops on reaching it, so this counts
    // the rounds sat out since then.
    if (finishedAt_[static_cast<std::size_t>(round)] < since || playedIn) break;
    ++stats.consecutiveRests;
  }
  // The wait runs from the latest of three times: the session start, becoming available, and the
  // last game completed today.
  domain::Millis from = std::max(sessionStartedAt_, since);
  if (const auto last = lastCompletedToday_.find(id); last != lastCompletedToday_.end()) {
    from = std::max(from, last->second);
  }
  // Stored times too far from now to subtract are no real wait.
  const auto waited = domain::durationBetween(from, now);
  // A negative or unavailable duration counts as no wait; otherwise minutes are rounded down, e.g.
  // 150000 ms gives 2.
  stats.waitMinutes = waited && *waited > 0 ? *waited / kMinute : 0;
  return stats;
}

HistoryStats historyStats(const std::string& id, const std::vector<domain::Participant>& roster,
                          const std::vector<domain::CompletedGame>& history,
                          const std::optional<domain::CourtSettings>& settings,
                          domain::Millis now) {
  // Builds the full index for a single question, so each call passes over the whole history.
  return HistoryIndex(history, settings).statsOf(id, findParticipant(roster, id), now);
}

const domain::Participant* findParticipant(const std::vector<domain::Participant>& roster,
                                           const std::string& id) {
  // The first entry with the id, found by a linear scan.
  const auto found = std::find_if(roster.begin(), roster.end(),
                                  [&](const domain::Participant& p) { return p.id == id; });
  return found == roster.end() ? nullptr : &*found;
}

}  // namespace plumora::matching
