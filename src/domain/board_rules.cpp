/*
 * Checks a court board for broken rules, turns each issue into an operator message, and builds a
 * revision text that changes whenever the board's games change. validateBoard feeds every current
 * game, then every queued game court by court, into one Validator. The Validator reports per-game
 * issues as it goes and cross-court issues at finish. Match ids are shared across current and
 * queued games, so an id used in both counts as a duplicate. The revision writes games in a fixed
 * order with length-prefixed ids, so equal texts mean equal boards.
 */
#include "domain/board_rules.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "domain/game_rules.h"
#include "domain/number_list.h"

namespace plumora::domain {
namespace {

// Participants in the order they were first seen, each with the courts seen for them:
// cross-court issues come out in detection order, not in the order of the ids.
class CourtsByPlayer {
 public:
  void add(const std::string& playerId, int court) {
    // try_emplace adds an index only for a new player, pointing at the slot pushed next; the court
    // set sorts and removes duplicates, so courts come out ascending.
    const auto [found, added] = index_.try_emplace(playerId, entries_.size());
    if (added) entries_.push_back({playerId, {}});
    entries_[found->second].second.insert(court);
  }
  const std::vector<std::pair<std::string, std::set<int>>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::set<int>>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

bool isOnCourt(const CourtMatch& game) {
  // A playing game that already has an end time is not on court, so its players are not counted.
  return game.status == MatchStatus::Playing && !game.endedAt;
}

class Validator {
 public:
  void currentGame(const CourtMatch& game) {
    checkIdAndPlayers(game);
    // The second and every later current game on one court each raise an issue.
    if (!currentCourts_.insert(game.courtNumber).second) {
      BoardIssue issue;
      issue.kind = BoardIssueKind::DuplicateCurrentCourt;
      issue.courtNumber = game.courtNumber;
      add(std::move(issue));
    }
    // Games on a duplicated court still add their players, but a player in both lands on one court
    // only and so raises no cross-court issue.
    if (isOnCourt(game)) note(onCourt_, game, game.courtNumber);
  }

  void waitingGame(const CourtMatch& game, int queueCourt, bool first) {
    checkIdAndPlayers(game);
    if (game.courtNumber != queueCourt) {
      BoardIssue issue;
      issue.kind = BoardIssueKind::QueueCourtMismatch;
      issue.matchId = game.id;
      issue.expectedCourtNumber = queueCourt;
      issue.actualCourtNumber = game.courtNumber;
      add(std::move(issue));
    }
    // Only the head of each queue counts as a direct reservation, and only when the game is an
    // active reservation.
    if (first && isActiveReservation(game)) note(reserved_, game, queueCourt);
  }

  BoardValidation finish() {
    crossCourt(onCourt_, BoardIssueKind::DuplicateCurrentPlayer);
    crossCourt(reserved_, BoardIssueKind::DuplicateDirectReservation);
    // finish moves the issues out, so it must be the last call on a Validator; cross-court issues
    // always come after the per-game ones.
    return BoardValidation{issues_.empty(), std::move(issues_)};
  }

 private:
  void add(BoardIssue issue) { issues_.push_back(std::move(issue)); }

  void checkIdAndPlayers(const CourtMatch& game) {
    if (!ids_.insert(game.id).second) {
      BoardIssue issue;
      issue.kind = BoardIssueKind::DuplicateMatchId;
      issue.matchId = game.id;
      add(std::move(issue));
    }
    std::unordered_set<std::string> seen;
    for (const auto& id : playerIdsOf(game)) {
      // Each repeat after the first raises an issue, so a player in three slots gives two.
      if (!seen.insert(id).second) {
        BoardIssue issue;
        issue.kind = BoardIssueKind::DuplicatePlayerInMatch;
        issue.matchId = game.id;
        issue.playerId = id;
        add(std::move(issue));
      }
    }
  }

  static void note(CourtsByPlayer& map, const CourtMatch& game, int court) {
    for (const auto& id : playerIdsOf(game)) map.add(id, court);
  }

  void crossCourt(const CourtsByPlayer& map, BoardIssueKind kind) {
    for (const auto& [playerId, courts] : map.entries()) {
      // A player seen on only one court is fine; a player on courts 3 and 1 gives an issue listing
      // [1, 3].
      if (courts.size() < 2) continue;
      BoardIssue issue;
      issue.kind = kind;
      issue.playerId = playerId;
      issue.courtNumbers.assign(courts.begin(), courts.end());
      add(std::move(issue));
    }
  }

  std::unordered_set<std::string> ids_;
  std::set<int> currentCourts_;
  CourtsByPlayer onCourt_;
  CourtsByPlayer reserved_;
  std::vector<BoardIssue> issues_;
};

std::string number(const std::optional<int>& value) {
  return value ? std::to_string(*value) : std::string();
}

void appendGame(std::string& text, const CourtMatch& game) {
  // Lengths go in front of every text so that no id can imitate a separator.
  text += std::to_string(game.id.size()) + ":" + game.id;
  for (const auto& id : playerIdsOf(game)) text += "|" + std::to_string(id.size()) + ":" + id;
}

std::string optionalTime(const std::optional<Millis>& time) {
  return time ? std::to_string(*time) : "null";
}

}  // namespace

std::string_view storedForm(BoardIssueKind kind) {
  switch (kind) {
    case BoardIssueKind::DuplicateMatchId: return "duplicate-match-id";
    case BoardIssueKind::DuplicatePlayerInMatch: return "duplicate-player-in-match";
    case BoardIssueKind::DuplicateCurrentCourt: return "duplicate-current-court";
    case BoardIssueKind::QueueCourtMismatch: return "queue-court-mismatch";
    case BoardIssueKind::DuplicateCurrentPlayer: return "duplicate-current-player";
    case BoardIssueKind::DuplicateDirectReservation: return "duplicate-direct-reservation";
  }
  return {};
}

BoardValidation validateBoard(const std::vector<CourtMatch>* currentGames,
                              const CourtQueues& queues) {
  Validator validator;
  if (currentGames) {
    for (const auto& game : *currentGames) validator.currentGame(game);
  }
  for (const auto& [court, queue] : queues) {  // std::map: ascending court numbers
    for (std::size_t i = 0; i < queue.size(); ++i) validator.waitingGame(queue[i], court, i == 0);
  }
  return validator.finish();
}

std::string issueMessage(const BoardIssue& issue) {
  switch (issue.kind) {
    case BoardIssueKind::DuplicateCurrentPlayer:
      return "한 참가자가 " + joinedNumbers(issue.courtNumbers) +
             "번 코트에 동시에 배정되어 있어요.";
    case BoardIssueKind::DuplicateDirectReservation:
      return "한 참가자가 " + joinedNumbers(issue.courtNumbers) +
             "번 코트의 첫 직접 대진에 중복 예약되어 있어요.";
    case BoardIssueKind::DuplicatePlayerInMatch:
      return "같은 대진의 두 자리에 동일한 참가자가 선택되어 있어요.";
    case BoardIssueKind::QueueCourtMismatch:
      return number(issue.expectedCourtNumber) + "번 코트 대기게임의 코트 정보가 서로 맞지 않아요.";
    case BoardIssueKind::DuplicateCurrentCourt:
      return number(issue.courtNumber) + "번 코트의 현재 경기 정보가 두 개 있어요.";
    case BoardIssueKind::DuplicateMatchId:
      return "같은 고유 대진 ID가 두 경기에서 사용되고 있어요.";
  }
  return {};
}

std::string boardRevision(const std::optional<std::vector<CourtMatch>>& currentGames,
                          const CourtQueues& queues) {
  // "none" and "games" keep an absent board apart from one with no current games.
  std::string text = currentGames ? "games" : "none";
  if (currentGames) {
    std::vector<const CourtMatch*> byCourt;
    for (const auto& game : *currentGames) byCourt.push_back(&game);
    // stable_sort keeps the listed order of games that share a court, so the same input always
    // gives the same text.
    std::stable_sort(byCourt.begin(), byCourt.end(),
                     [](const auto* a, const auto* b) { return a->courtNumber < b->courtNumber; });
    for (const CourtMatch* game : byCourt) {
      // Court 2, started at 1000 and not ended, gives "2@1000@null#" followed by the game's ids.
      text += "\n" + std::to_string(game->courtNumber) + "@" + optionalTime(game->startedAt) + "@" +
              optionalTime(game->endedAt) + "#";
      appendGame(text, *game);
    }
  }
  text += "\nqueues";
  for (const auto& [court, queue] : queues) {
    if (queue.empty()) continue;  // an empty entry and a missing one are the same queue
    // Writing the queue length ahead of its games keeps the games of neighbouring queues from
    // running together.
    text += "\n" + std::to_string(court) + "=" + std::to_string(queue.size());
    for (const auto& game : queue) {
      text += "\n ";
      appendGame(text, game);
    }
  }
  return text;
}

}  // namespace plumora::domain
