/*
 * Derives the statistics table from the stored records: one row per roster participant, then a
 * fixed base order. Each row holds completed games, scheduled games, a state text and minutes
 * waited. Completed counts arrive precomputed from countCompletedGames, while current games and
 * queues are scanned again for each participant. The file also gives the summary figures and one
 * participant's history, newest first.
 */
#include "screens/statistics/statistics_rows.h"

#include <algorithm>

#include "screens/korean_collation.h"

namespace plumora::screens {
namespace {

constexpr domain::Millis kMinuteMs = 60'000;

bool holdsParticipant(const std::vector<domain::PlayerRef>& teamA,
                      const std::vector<domain::PlayerRef>& teamB, const std::string& id) {
  const auto same = [&](const domain::PlayerRef& player) { return player.id == id; };
  return std::any_of(teamA.begin(), teamA.end(), same) ||
         std::any_of(teamB.begin(), teamB.end(), same);
}

const domain::CourtMatch* statisticsCurrentGame(const std::vector<domain::CourtMatch>& games,
                                                const std::string& id) {
  for (const auto& game : games) {
    // Only unended games count. The first match in list order wins, so a participant listed on two
    // courts shows the earlier one.
    if (!game.endedAt && holdsParticipant(game.teamA, game.teamB, id)) return &game;
  }
  return nullptr;
}

int queuedGamesOf(const domain::CourtQueues& queues, const std::string& id) {
  int count = 0;
  for (const auto& [court, games] : queues) {
    // Each queued game holding the id adds one, across every court.
    for (const auto& game : games) count += holdsParticipant(game.teamA, game.teamB, id) ? 1 : 0;
  }
  return count;
}

std::string rowStateText(const domain::CourtMatch* current, int queued) {
  if (current) {
    const std::string court = std::to_string(current->courtNumber) + "번 코트 ";
    // A current game without a start time is on court but not yet playing, and is shown as READY.
    return court + (current->startedAt ? "경기 중" : "READY");
  }
  // For example, two queued games show "대기 2게임".
  if (queued > 0) return "대기 " + std::to_string(queued) + "게임";
  return "대기 가능";
}

// Time since the participant last became available; not the fairness waiting time.
int waitMinutesOf(const domain::Participant& participant, bool onCourt, domain::Millis now) {
  if (onCourt || participant.status != domain::ParticipantStatus::Available) return 0;
  // An unset time (0 or below) counts from now, which gives a wait of 0 minutes.
  const domain::Millis since = participant.availableSince > 0 ? participant.availableSince : now;
  // A time at or after now also gives 0 rather than a negative wait.
  if (since >= now) return 0;
  // Whole minutes, rounded down: 150000 ms gives 2. The cap keeps the cast to int in range.
  return static_cast<int>(std::min<domain::Millis>((now - since) / kMinuteMs, 1'000'000'000));
}

}  // namespace

CompletedCounts countCompletedGames(const std::vector<domain::CompletedGame>& history) {
  CompletedCounts counts;
  // Pointers to the ids already counted for the present entry; they point into history, which
  // outlives the loop.
  std::vector<const std::string*> counted;
  for (const auto& game : history) {
    // An entry counts once for each participant it holds, however it lists them.
    counted.clear();
    for (const auto* team : {&game.teamA, &game.teamB}) {
      for (const auto& player : *team) {
        const bool again = std::any_of(counted.begin(), counted.end(),
                                       [&](const std::string* id) { return *id == player.id; });
        // An entry listing the same id twice, even once in each team, adds 1 for it, not 2.
        if (again) continue;
        counted.push_back(&player.id);
        ++counts[player.id];
      }
    }
  }
  return counts;
}

std::vector<StatisticsRow> buildStatisticsRows(const StatisticsRecords& records,
                                               const CompletedCounts& completed,
                                               domain::Millis now) {
  std::vector<StatisticsRow> rows;
  rows.reserve(records.roster.size());
  for (const auto& participant : records.roster) {
    const auto* current = statisticsCurrentGame(records.currentGames, participant.id);
    const int queued = queuedGamesOf(records.queues, participant.id);
    const auto count = completed.find(participant.id);
    // A current game adds one to the scheduled count: on court and in two queued games gives 3.
    rows.push_back({participant, count == completed.end() ? 0 : count->second,
                    queued + (current ? 1 : 0), rowStateText(current, queued),
                    waitMinutesOf(participant, current != nullptr, now),
                    koreanSortKey(participant.name)});
  }
  // Stable, so rows tied on all three keys keep roster order. A row with 1+1 games comes before
  // one with 2+1, and at equal totals a 30-minute wait goes before a 10-minute one.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    const int gamesA = a.completed + a.scheduled;
    const int gamesB = b.completed + b.scheduled;
    if (gamesA != gamesB) return gamesA < gamesB;
    if (a.waitMinutes != b.waitMinutes) return a.waitMinutes > b.waitMinutes;
    return a.participant.joinedAt < b.participant.joinedAt;
  });
  return rows;
}

int waitingGameCount(const domain::CourtQueues& queues) {
  std::size_t count = 0;
  for (const auto& [court, games] : queues) count += games.size();
  return static_cast<int>(count);
}

int completedSpread(const std::vector<StatisticsRow>& rows) {
  if (rows.empty()) return 0;
  const auto [least, most] =
      std::minmax_element(rows.begin(), rows.end(),
                          [](const auto& a, const auto& b) { return a.completed < b.completed; });
  // Completed counts of 1, 4 and 2 give 3.
  return most->completed - least->completed;
}

std::vector<const domain::CompletedGame*> gamesOfParticipant(
    const std::vector<domain::CompletedGame>& history, const std::string& participantId) {
  std::vector<const domain::CompletedGame*> games;
  // Walks backward so the latest recorded entry comes first. The pointers point into history and
  // hold only while it is unchanged.
  for (auto game = history.rbegin(); game != history.rend(); ++game) {
    if (holdsParticipant(game->teamA, game->teamB, participantId)) games.push_back(&*game);
  }
  return games;
}

}  // namespace plumora::screens
