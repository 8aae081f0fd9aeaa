/*
 * Turns the direct-game editor's per-court choice of four players into manual games and puts them
 * on the board. savedDirectGames checks the whole choice and returns a refusal before placing any
 * game. It then puts each new game at the end of its queue, on its court, or first in its queue
 * when it must wait. moveDirectReservations and refillForReservations run next, and their reports
 * are merged into one.
 */
#include "board/direct_games.h"

#include <algorithm>
#include <optional>
#include <set>

#include "board/blocked_games.h"
#include "board/board_facts.h"
#include "board/court_lifecycle.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"
#include "domain/ids.h"
#include "matching/history_stats.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;

const matching::SlotIds* chosenFor(const DirectSelection& selection, int court) {
  const auto found = selection.find(court);
  return found == selection.end() ? nullptr : &found->second;
}

// Only courts in `courts` are read, and empty slots are skipped. An id chosen on court 1 and again
// on court 3 returns true; the same id twice on one court is not caught here.
bool choosesTwice(const DirectSelection& selection, const std::vector<int>& courts) {
  std::map<std::string, int> courtOf;
  for (const int court : courts) {
    const auto* slots = chosenFor(selection, court);
    if (!slots) continue;
    for (const auto& id : *slots) {
      if (id.empty()) continue;
      const auto [it, fresh] = courtOf.emplace(id, court);
      if (!fresh && it->second != court) return true;
    }
  }
  return false;
}

std::variant<std::vector<CourtMatch>, DirectSaveRefusal> newDirectGames(
    const matching::FillEvening& evening, const std::vector<int>& courts,
    const DirectSelection& selection, const std::string& roundId) {
  std::vector<CourtMatch> games;
  for (const int court : courts) {
    const auto* slots = chosenFor(selection, court);
    if (!slots) continue;
    const auto chosen =
        std::count_if(slots->begin(), slots->end(), [](auto& id) { return !id.empty(); });
    if (chosen == 0) continue;
    // count_if returns a signed count, hence the cast. One to three chosen refuses the whole save
    // at the first such court.
    if (chosen < static_cast<long>(matching::kSlots)) {
      return DirectSaveRefusal{DirectSaveRefusalKind::IncompleteCourt, court};
    }
    std::vector<domain::Participant> four;
    for (const auto& id : *slots) {
      const auto* participant = matching::findParticipant(evening.roster, id);
      // Any refusal returns at once, discarding the games already built for earlier courts.
      if (!participant) return DirectSaveRefusal{DirectSaveRefusalKind::ParticipantGone, 0};
      four.push_back(*participant);
    }
    CourtMatch game;
    // The id comes from the round and the court, and every game of one save shares the round id
    // passed in.
    game.id = domain::gameIdForCourt(roundId, court);
    game.roundId = roundId;
    game.courtNumber = court;
    game.status = domain::MatchStatus::Playing;
    game.gameType = domain::manualGameType(four);
    game.teamA = {four[0], four[1]};
    game.teamB = {four[2], four[3]};
    game.origin = domain::MatchOrigin::Manual;
    games.push_back(std::move(game));
  }
  if (games.empty()) return DirectSaveRefusal{DirectSaveRefusalKind::NothingChosen, 0};
  return games;
}

bool mustWait(const CourtMatch& game, const std::vector<CourtMatch>& current,
              const std::vector<domain::Participant>& roster) {
  const auto onCourtNow = std::find_if(current.begin(), current.end(), [&](const CourtMatch& g) {
    return g.courtNumber == game.courtNumber;
  });
  // A game in play on the same court always makes the new game wait, whatever its players.
  if (onCourtNow != current.end() &&
      domain::courtPhase(*onCourtNow) == domain::CourtPhase::Playing) {
    return true;
  }
  // A new direct game has four players and is direct: only its players' games on other
  // courts and their statuses can hold it back.
  return headBlock(game.courtNumber, game, current, roster, {}).has_value();
}

}  // namespace

std::variant<DirectSave, DirectSaveRefusal> savedDirectGames(const matching::FillEvening& evening,
                                                             const BoardValue& board,
                                                             const std::vector<int>& courtNumbers,
                                                             const DirectSelection& selection,
                                                             DirectSaveMode mode,
                                                             platform::Random& random) {
  if (choosesTwice(selection, courtNumbers)) {
    return DirectSaveRefusal{DirectSaveRefusalKind::PlayerOnTwoCourts, 0};
  }
  // The round id is drawn before newDirectGames validates, so a refused save still takes a value
  // from `random`.
  const std::string roundId = domain::makeId("manual-round", evening.now, random);
  auto made = newDirectGames(evening, courtNumbers, selection, roundId);
  if (auto* refusal = std::get_if<DirectSaveRefusal>(&made)) return *refusal;
  auto& games = std::get<std::vector<CourtMatch>>(made);
  if (mode == DirectSaveMode::Queue && !board.matches) {
    return DirectSaveRefusal{DirectSaveRefusalKind::NoBoard, 0};
  }

  DirectSave save;
  std::vector<CourtMatch> current;
  if (board.matches) {
    current = *board.matches;
  } else {
    // With no board yet, only the given courts get a free-court record, each in the new round.
    for (const int court : courtNumbers) {
      current.push_back(freeCourtRecord(court, roundId, evening.now, random));
    }
  }
  domain::CourtQueues queues = board.queues;
  std::set<std::string> moved;
  std::set<std::string> taking;
  // `current` changes inside this loop, so mustWait for a later game sees the games placed on
  // court earlier in the same save.
  for (auto& game : games) {
    // Ids and players are read before the game is moved into a queue or onto a court.
    for (auto& id : domain::playerIdsOf(game)) moved.insert(std::move(id));
    taking.insert(game.id);
    save.newMatchIds.push_back(game.id);
    // operator[] creates the court's queue when it is absent, even when the game goes on court.
    auto& queue = queues[game.courtNumber];
    if (mode == DirectSaveMode::Queue) {
      queue.push_back(std::move(game));
    } else if (mustWait(game, current, evening.roster)) {
      save.reservationCourts.push_back(game.courtNumber);
      // Put at the front, it becomes the court's first waiting game, the position board_facts
      // marks as an active reservation.
      queue.insert(queue.begin(), std::move(game));
    } else {
      for (auto& onCourt : current) {
        if (onCourt.courtNumber == game.courtNumber) onCourt = std::move(game);
      }
    }
  }
  auto movedOut =
      moveDirectReservations(evening, std::move(queues), moved, taking, std::move(current), random);
  // The reserved list is read from the queues as moveDirectReservations leaves them, so the refill
  // sees the reservations after that step.
  const auto reserved = reservedPlayersInOrder(movedOut.queues);
  auto refill = refillForReservations(evening, movedOut.current, std::move(movedOut.queues),
                                      reserved, taking);
  save.board = BoardValue{std::move(movedOut.current), std::move(refill.queues)};
  save.report = std::move(movedOut.report);
  // Both steps' names and needed-game counts go into one report.
  addDistinct(save.report.namesPutIn, refill.report.namesPutIn);
  save.report.neededGames += refill.report.neededGames;
  save.movedNames = std::move(movedOut.movedNames);
  return save;
}

}  // namespace plumora::board
