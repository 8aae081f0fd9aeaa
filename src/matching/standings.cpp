/*
 * Builds per-participant standings from the roster, the history and the queued games, and sorts
 * them into the first-care order that fills and lists rely on. buildStandings pairs each
 * participant with their history stats and the number of waiting games that hold them.
 * firstCareOrder sorts by priority score and then by tie-breaks. The list, warning and counter
 * helpers read that order together with the current games to choose whom to show, what to warn
 * about and what a roster card says.
 */
#include "matching/standings.h"

#include <algorithm>
#include <unordered_map>

#include "domain/game_rules.h"
#include "matching/priority.h"

namespace plumora::matching {
namespace {

constexpr std::size_t kFirstCareListLength = 5;

bool isAvailable(const ParticipantStanding& s) {
  return s.player.status == domain::ParticipantStatus::Available;
}

// Sorting and deduplicating a game's ids makes a player listed twice in one game count once, so
// the count is of waiting games and not of appearances.
std::unordered_map<std::string, int> queuedGameCounts(const domain::CourtQueues& queues) {
  std::unordered_map<std::string, int> counts;
  for (const auto& [court, queue] : queues) {
    for (const auto& game : queue) {
      std::vector<std::string> ids = domain::playerIdsOf(game);
      std::sort(ids.begin(), ids.end());
      ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
      for (const auto& id : ids) ++counts[id];
    }
  }
  return counts;
}

}  // namespace

bool holdsPlayer(const domain::CourtMatch& game, const std::string& participantId) {
  const auto hasId = [&](const domain::PlayerRef& p) { return p.id == participantId; };
  return std::any_of(game.teamA.begin(), game.teamA.end(), hasId) ||
         std::any_of(game.teamB.begin(), game.teamB.end(), hasId);
}

std::vector<ParticipantStanding> buildStandings(const std::vector<domain::Participant>& roster,
                                                const HistoryIndex& history,
                                                const domain::CourtQueues& queues,
                                                domain::Millis now) {
  const auto queued = queuedGameCounts(queues);
  std::vector<ParticipantStanding> standings;
  standings.reserve(roster.size());
  for (const auto& participant : roster) {
    ParticipantStanding s;
    s.player = participant;
    // completed mirrors stats.games. queued stays 0 for a participant in no waiting game.
    s.stats = history.statsOf(participant.id, &participant, now);
    s.completed = s.stats.games;
    const auto found = queued.find(participant.id);
    s.queued = found == queued.end() ? 0 : found->second;
    standings.push_back(std::move(s));
  }
  return standings;
}

// Passes completed games, waiting games, consecutive games and rests, and wait time to
// priorityScore. firstCareOrder puts lower scores first.
double historyPriority(const HistoryStats& stats, int scheduled) {
  FairnessStats fairness;
  fairness.completedGames = stats.games;
  fairness.scheduledGames = scheduled;
  fairness.consecutiveGames = stats.consecutive;
  fairness.consecutiveRests = stats.consecutiveRests;
  fairness.waitMinutes = static_cast<double>(stats.waitMinutes);
  return priorityScore(fairness);
}

double standingScore(const ParticipantStanding& s) { return historyPriority(s.stats, s.queued); }

std::vector<ParticipantStanding> firstCareOrder(std::vector<ParticipantStanding> standings) {
  // Each score is computed once up front rather than inside every comparison.
  std::vector<double> scores;
  scores.reserve(standings.size());
  for (const auto& s : standings) scores.push_back(standingScore(s));
  std::vector<std::size_t> order(standings.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Order: lower score first, then fewer completed games, then the longer wait, then the earlier
  // joinedAt. stable_sort keeps roster order for full ties.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    const auto& a = standings[x];
    const auto& b = standings[y];
    if (scores[x] != scores[y]) return scores[x] < scores[y];
    if (a.completed != b.completed) return a.completed < b.completed;
    if (a.stats.waitMinutes != b.stats.waitMinutes)
      return a.stats.waitMinutes > b.stats.waitMinutes;
    return a.player.joinedAt < b.player.joinedAt;
  });
  std::vector<ParticipantStanding> ordered;
  ordered.reserve(standings.size());
  // Moving out of standings is safe here because the function took it by value.
  for (const std::size_t i : order) ordered.push_back(std::move(standings[i]));
  return ordered;
}

std::vector<domain::Participant> firstCareParticipants(
    const std::vector<domain::Participant>& roster, const HistoryIndex& history,
    const domain::CourtQueues& queues, domain::Millis now) {
  auto ordered = firstCareOrder(buildStandings(roster, history, queues, now));
  std::vector<domain::Participant> participants;
  participants.reserve(ordered.size());
  for (auto& standing : ordered) participants.push_back(std::move(standing.player));
  return participants;
}

bool isOnCourt(const std::string& participantId, const std::vector<domain::CourtMatch>& current) {
  return std::any_of(current.begin(), current.end(), [&](const domain::CourtMatch& game) {
    // Only a Playing game without endedAt puts a participant on court.
    return game.status == domain::MatchStatus::Playing && !game.endedAt &&
           holdsPlayer(game, participantId);
  });
}

// Walks the order it is given, which should be firstCareOrder's output, and keeps at most five
// available participants who are not on court.
std::vector<ParticipantStanding> firstCareList(const std::vector<ParticipantStanding>& ordered,
                                               const std::vector<domain::CourtMatch>& current) {
  std::vector<ParticipantStanding> list;
  for (const auto& s : ordered) {
    if (list.size() == kFirstCareListLength) break;
    if (isAvailable(s) && !isOnCourt(s.player.id, current)) list.push_back(s);
  }
  return list;
}

std::vector<ParticipantStanding> restProtectionList(
    const std::vector<ParticipantStanding>& standings) {
  std::vector<ParticipantStanding> list;
  std::copy_if(standings.begin(), standings.end(), std::back_inserter(list),
               [](const auto& s) { return isAvailable(s) && s.stats.consecutiveRests >= 2; });
  return list;
}

// A participant's load is completed plus queued games. An empty list gives 0.
int minimumLoad(const std::vector<ParticipantStanding>& standings) {
  if (standings.empty()) return 0;
  int least = standings.front().completed + standings.front().queued;
  for (const auto& s : standings) least = std::min(least, s.completed + s.queued);
  return least;
}

// The consecutive-games warning takes precedence. Otherwise a load two or more above the minimum
// warns with the difference: a load of 7 against a minimum of 4 gives 3.
std::optional<std::string> fairnessWarning(const ParticipantStanding& s, int minimumLoad) {
  if (s.stats.consecutive >= 2) return "다음 경기 출전 시 3경기 연속 가능";
  const int load = s.completed + s.queued;
  if (load >= minimumLoad + 2) {
    return "최소 참가자보다 예정 포함 " + std::to_string(load - minimumLoad) + "경기 많음";
  }
  return std::nullopt;
}

int immediatelyAvailableCount(const std::vector<ParticipantStanding>& standings,
                              const std::vector<domain::CourtMatch>& current) {
  return static_cast<int>(std::count_if(standings.begin(), standings.end(), [&](const auto& s) {
    return isAvailable(s) && !isOnCourt(s.player.id, current);
  }));
}

// Counts only manually made waiting games, across all courts, that hold the participant.
int directGameCount(const std::string& participantId, const domain::CourtQueues& queues) {
  int count = 0;
  for (const auto& [court, queue] : queues) {
    for (const auto& game : queue) {
      if (game.isManual() && holdsPlayer(game, participantId)) ++count;
    }
  }
  return count;
}

// Games and rests are always shown, and the consecutive count only when it is positive.
std::string rosterCardCounters(const ParticipantStanding& s,
                               const std::vector<domain::CourtMatch>& current) {
  std::string text =
      "게임 " + std::to_string(s.stats.games) + " · 휴식 " + std::to_string(s.stats.rests);
  if (s.stats.consecutive > 0) text += " · 연속 " + std::to_string(s.stats.consecutive);
  // Any current game counts here, whatever its status or end time, unlike isOnCourt. So the wait
  // minutes appear only for an available participant who is in no current game at all.
  const bool inCurrentGame = std::any_of(current.begin(), current.end(), [&](const auto& game) {
    return holdsPlayer(game, s.player.id);
  });
  if (isAvailable(s) && !inCurrentGame) {
    text += " · 대기 " + std::to_string(s.stats.waitMinutes) + "분";
  }
  return text;
}

}  // namespace plumora::matching
