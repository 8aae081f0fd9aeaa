/*
 * Derives what the board screen shows from the current games, the queues and the roster.
 * boardFacts reads the reserved players' courts and the count of needed waiting games from the
 * queues alone. Only when current games exist does it work out the startable courts and build one
 * CourtFacts per current game, turning that court's queue into WaitingGameFacts. waitingGameBadges
 * then turns one WaitingGameFacts into the badges the queue list draws.
 */
#include "board/board_facts.h"

#include <algorithm>

#include "domain/game_rules.h"
#include "matching/history_stats.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

constexpr int kPlayers = 4;

bool fourDistinct(const std::vector<std::string>& ids) {
  // True only for exactly four ids with no repeat; the set collapses duplicates, so ids {a, a, b,
  // c} give a set of three and fail.
  if (ids.size() != kPlayers) return false;
  std::set<std::string> distinct(ids.begin(), ids.end());
  return distinct.size() == ids.size();
}

WaitingGameFacts waitingGameFacts(const CourtMatch& game, std::size_t index) {
  WaitingGameFacts facts;
  facts.matchId = game.id;
  facts.position = index + 1;
  facts.direct = game.isManual();
  if (facts.direct) {
    // Only the first waiting game gets the Active mark, and only when it is not marked needed; any
    // later direct game shows as not yet active.
    facts.reservation = index > 0         ? ReservationMark::NotYetActive
                        : game.isNeeded() ? ReservationMark::None
                                          : ReservationMark::Active;
  }
  if (game.adjustmentStatus == domain::AdjustmentStatus::AutoFilled) {
    // Counts the names the auto-fill put in; when the name list is absent, one player is assumed.
    facts.refilledCount =
        game.adjustmentPlayerNames ? static_cast<int>(game.adjustmentPlayerNames->size()) : 1;
  }
  if (game.isNeeded()) {
    const int players = static_cast<int>(game.teamA.size() + game.teamB.size());
    // At least one, even when all four seats are filled, because the game is still marked needed;
    // two players give 4 - 2 = 2 missing.
    facts.missingCount = std::max(1, kPlayers - players);
  }
  return facts;
}

}  // namespace

bool isReadyOrPlaying(const CourtMatch& game) {
  // startedAt is not read, so READY and PLAYING games both pass; only a set endedAt excludes a
  // game with status Playing.
  return game.status == domain::MatchStatus::Playing && !game.endedAt;
}

std::map<std::string, int> reservationCourts(const domain::CourtQueues& queues) {
  std::map<std::string, int> courts;
  for (const auto& [court, queue] : queues) {
    if (const CourtMatch* reservation = domain::activeReservation(queue)) {
      // emplace keeps the first court met, so a player held by two reservations maps to the court
      // visited first.
      for (auto& id : domain::playerIdsOf(*reservation)) courts.emplace(std::move(id), court);
    }
  }
  return courts;
}

std::vector<std::string> reservedPlayersInOrder(const domain::CourtQueues& queues) {
  std::vector<std::string> ids;
  for (const auto& [court, queue] : queues) {
    if (const CourtMatch* reservation = domain::activeReservation(queue)) {
      for (auto& id : domain::playerIdsOf(*reservation)) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
      }
    }
  }
  return ids;
}

std::vector<int> startableCourts(const std::vector<CourtMatch>& current,
                                 const std::vector<domain::Participant>& roster) {
  std::set<std::string> busy;
  for (const auto& game : current) {
    // First pass: everyone in a game already in play counts as busy.
    if (domain::courtPhase(game) != CourtPhase::Playing) continue;
    for (auto& id : domain::playerIdsOf(game)) busy.insert(std::move(id));
  }
  std::vector<int> courts;
  for (const auto& game : current) {
    if (domain::courtPhase(game) != CourtPhase::Ready || !domain::isValidMatch(game)) continue;
    const auto ids = domain::playerIdsOf(game);
    if (!fourDistinct(ids)) continue;
    const bool free = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
      const auto* participant = matching::findParticipant(roster, id);
      return participant && participant->status == domain::ParticipantStatus::Available &&
             busy.count(id) == 0;
    });
    if (!free) continue;
    courts.push_back(game.courtNumber);
    // Greedy in the order of `current`: once a court is taken, its four players turn busy, so a
    // later READY game sharing any of them is skipped. If courts 1 and 2 both hold player X, only
    // court 1 is startable.
    busy.insert(ids.begin(), ids.end());
  }
  return courts;
}

BoardFacts boardFacts(const BoardValue& board, const std::vector<domain::Participant>& roster) {
  BoardFacts facts;
  facts.reservedCourtOf = reservationCourts(board.queues);
  for (const auto& [court, queue] : board.queues) {
    facts.neededGames += static_cast<int>(
        std::count_if(queue.begin(), queue.end(), [](const auto& g) { return g.isNeeded(); }));
  }
  // The reservation map and needed count are filled even when there are no current games.
  if (!board.matches) return facts;
  facts.startableCourts = startableCourts(*board.matches, roster);
  for (const auto& game : *board.matches) {
    CourtFacts court;
    court.courtNumber = game.courtNumber;
    court.phase = domain::courtPhase(game);
    court.startable = std::find(facts.startableCourts.begin(), facts.startableCourts.end(),
                                game.courtNumber) != facts.startableCourts.end();
    court.direct = game.isManual();
    court.bypass = game.bypassForMatchId.has_value();
    const auto queue = board.queues.find(game.courtNumber);
    if (queue != board.queues.end()) {
      for (std::size_t i = 0; i < queue->second.size(); ++i) {
        court.queue.push_back(waitingGameFacts(queue->second[i], i));
      }
    }
    court.promoteShown = !court.queue.empty();
    // The button is shown for any non-empty queue but enabled only in WAIT or DONE, not while the
    // court's game is READY or PLAYING.
    court.promoteEnabled =
        court.promoteShown && (court.phase == CourtPhase::Wait || court.phase == CourtPhase::Done);
    facts.anyPlaying = facts.anyPlaying || court.phase == CourtPhase::Playing;
    facts.courts.push_back(std::move(court));
  }
  return facts;
}

std::vector<Badge> waitingGameBadges(const WaitingGameFacts& facts) {
  std::vector<Badge> badges;
  if (facts.direct) badges.push_back({"✦ 직접", ""});
  if (facts.reservation == ReservationMark::Active) {
    badges.push_back({"⏳ 예약", "첫 순번 직접대진: 네 선수가 새 자동게임에서 보호됩니다"});
  } else if (facts.reservation == ReservationMark::NotYetActive) {
    badges.push_back({"◌ 예약 전", "표시된 순번이 될 때 예약이 활성화됩니다"});
  }
  if (facts.refilledCount) badges.push_back({"↻ 보충 " + std::to_string(*facts.refilledCount), ""});
  if (facts.missingCount) badges.push_back({"⚠ " + std::to_string(*facts.missingCount) + "명", ""});
  return badges;
}

}  // namespace plumora::board
