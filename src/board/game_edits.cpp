/*
 * Edits a court's game to an operator-chosen four and reports what that edit touches on the rest
 * of the board. impactOf counts the other games that hold a chosen player. editChoice checks the
 * four against the roster, and editedGame rewrites the record as a direct game. editedCurrentGame
 * chains these on copies of the board: it puts the edited game on court, or, when a chosen player
 * is held back, queues it first under a new id and frees the court. It then strips the chosen
 * players from the other direct games, and in the reservation case refills the automatic waiting
 * games that hold reserved players.
 */
#include "board/game_edits.h"

#include <algorithm>
#include <set>

#include "board/blocked_games.h"
#include "board/board_facts.h"
#include "board/court_lifecycle.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"
#include "domain/ids.h"
#include "matching/history_stats.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;

// Empty ids are skipped, so an empty place in `chosen` never matches anything in a game.
bool holdsChosen(const CourtMatch& game, const matching::SlotIds& chosen) {
  return std::any_of(chosen.begin(), chosen.end(), [&](const std::string& id) {
    return !id.empty() && matching::holdsPlayer(game, id);
  });
}

// The four were already checked distinct by editChoice, so the set holds as many ids as there are
// players.
std::set<std::string> chosenSet(const std::vector<domain::Participant>& four) {
  std::set<std::string> ids;
  for (const auto& participant : four) ids.insert(participant.id);
  return ids;
}

// A chosen participant stands in a READY or PLAYING game on another court, or is not
// available: the edited game cannot go on court now.
bool mustWaitForPlayers(const CourtMatch& game, const std::vector<CourtMatch>& current,
                        const std::vector<domain::Participant>& roster) {
  // A direct game of four: only games on other courts and statuses can hold it back.
  return headBlock(game.courtNumber, game, current, roster, {}).has_value();
}

}  // namespace

ImpactCounts impactOf(const domain::CourtQueues& queues, const std::vector<CourtMatch>& current,
                      const std::string& editedId, const matching::SlotIds& chosen) {
  ImpactCounts counts;
  for (const auto& [court, queue] : queues) {
    for (const auto& game : queue) {
      // The edited game is never counted against itself, and a game holding no chosen id is
      // untouched.
      if (game.id == editedId || !holdsChosen(game, chosen)) continue;
      // Each game adds at most 1 because holdsChosen stops at the first match: an automatic
      // waiting game holding two chosen players still adds only 1 to automaticQueueGames.
      ++(game.isManual() ? counts.directReservations : counts.automaticQueueGames);
    }
  }
  for (const auto& game : current) {
    // Ended games are skipped, so finished play never shows up as an impact.
    if (game.id == editedId || game.endedAt || !holdsChosen(game, chosen)) continue;
    // A direct game already started, or any automatic current game, is counted as kept rather than
    // as a reservation that loses players.
    const bool directNotStarted = game.isManual() && !game.startedAt;
    ++(directNotStarted ? counts.directReservations : counts.currentGamesKept);
  }
  return counts;
}

std::optional<std::size_t> waitingIndexOf(const domain::CourtQueues& queues, int courtNumber,
                                          const std::string& matchId) {
  // find rather than operator[], so asking about a court without a queue adds nothing and yields
  // none.
  const auto queue = queues.find(courtNumber);
  if (queue == queues.end()) return std::nullopt;
  const auto& games = queue->second;
  const auto found = std::find_if(games.begin(), games.end(),
                                  [&](const CourtMatch& game) { return game.id == matchId; });
  if (found == games.end()) return std::nullopt;
  // The distance from the front, so 0 means the game waits first.
  return static_cast<std::size_t>(found - games.begin());
}

std::variant<std::vector<domain::Participant>, EditChoiceProblem> editChoice(
    const matching::SlotIds& chosen, const std::vector<domain::Participant>& roster) {
  // A duplicate shrinks the set below the slot count, and an empty place leaves "" in it:
  // {"a","a","b","c"} gives size 3 and is refused.
  const std::set<std::string> distinct(chosen.begin(), chosen.end());
  if (distinct.size() != chosen.size() || distinct.count("") > 0) {
    return EditChoiceProblem::NotFourDistinct;
  }
  std::vector<domain::Participant> four;
  // Distinctness is tested first, so a list that both repeats an id and names an unknown one
  // reports NotFourDistinct.
  for (const auto& id : chosen) {
    const auto* participant = matching::findParticipant(roster, id);
    if (!participant) return EditChoiceProblem::NotOnRoster;
    // Roster records are copied in slot order, and that order later decides the teams.
    four.push_back(*participant);
  }
  return four;
}

CourtMatch editedGame(CourtMatch game, int courtNumber,
                      const std::vector<domain::Participant>& four) {
  // The game arrives by value, so its id, round and other fields carry over. Only the fields set
  // below change.
  game.courtNumber = courtNumber;
  game.status = domain::MatchStatus::Playing;
  game.gameType = domain::manualGameType(four);
  // Slots 0-1 form TEAM A and 2-3 TEAM B, so `four` must hold at least four players.
  game.teamA = {four[0], four[1]};
  game.teamB = {four[2], four[3]};
  // Start and end times are cleared even though the status is Playing, matching the header's "not
  // started".
  game.startedAt.reset();
  game.endedAt.reset();
  game.origin = domain::MatchOrigin::Manual;
  // Any auto-fill marks go, since the operator's choice replaces whatever filled the game before.
  game.adjustmentStatus.reset();
  game.adjustmentPlayerNames.reset();
  return game;
}

std::variant<CurrentEdit, CurrentEditRefusal> editedCurrentGame(
    const matching::FillEvening& evening, const BoardValue& board, int courtNumber,
    const matching::SlotIds& chosen, platform::Random& random) {
  // A board without current games cannot hold a READY game, so it is refused the same way.
  if (!board.matches) return CurrentEditRefusal::NotReady;
  // All edits happen on this copy and on a copy of the queues, leaving the caller's board
  // untouched.
  std::vector<CourtMatch> current = *board.matches;
  const auto onCourt = std::find_if(current.begin(), current.end(), [&](const CourtMatch& game) {
    return game.courtNumber == courtNumber;
  });
  // Only the first game found for the court is looked at, and it must still be in the Ready phase.
  if (onCourt == current.end() || domain::courtPhase(*onCourt) != domain::CourtPhase::Ready) {
    return CurrentEditRefusal::NotReady;
  }
  const auto choice = editChoice(chosen, evening.roster);
  if (const auto* problem = std::get_if<EditChoiceProblem>(&choice)) {
    // editChoice's two problems map one to one onto the matching refusals.
    return *problem == EditChoiceProblem::NotFourDistinct ? CurrentEditRefusal::NotFourDistinct
                                                          : CurrentEditRefusal::NotOnRoster;
  }
  const auto& four = std::get<std::vector<domain::Participant>>(choice);
  CourtMatch edited = editedGame(*onCourt, courtNumber, four);
  CurrentEdit result;
  domain::CourtQueues queues = board.queues;
  // When a chosen player is held elsewhere or is not available, the edited game cannot take the
  // court now.
  if (mustWaitForPlayers(edited, current, evening.roster)) {
    result.reservation = true;
    // The reservation gets a fresh id, built from the court number, the evening's time and the
    // random source, so it stays distinct from the free-court record that now takes its place.
    edited.id = domain::makeId("manual-wait-" + std::to_string(courtNumber), evening.now, random);
    // Promotion and bypass marks from the court record are dropped, so the queued copy carries no
    // links.
    edited.awaitingNextPromotion.reset();
    edited.bypassForMatchId.reset();
    *onCourt = freeCourtRecord(courtNumber, onCourt->roundId, evening.now, random);
    // operator[] creates the court's queue if it had none. Inserting at begin makes the
    // reservation first.
    auto& queue = queues[courtNumber];
    queue.insert(queue.begin(), edited);
  } else {
    *onCourt = edited;
  }
  // The edited game's own id (the new one for a reservation) is exempt, so it keeps the four it
  // was just given.
  const std::set<std::string> taking{edited.id};
  // Every other direct game not yet started that holds a chosen player gives those players up and
  // is refilled or left needing players.
  auto moved = moveDirectReservations(evening, std::move(queues), chosenSet(four), taking,
                                      std::move(current), random);
  result.report = std::move(moved.report);
  result.movedNames = std::move(moved.movedNames);
  // Going straight on court reserves nobody, so automatic waiting games are left as they are.
  if (!result.reservation) {
    result.board = BoardValue{std::move(moved.current), std::move(moved.queues)};
    return result;
  }
  // Automatic waiting games that hold any reserved player, in reservation order, are refilled. The
  // edited game's id is passed as a game to leave alone.
  const auto reserved = reservedPlayersInOrder(moved.queues);
  auto refill =
      refillForReservations(evening, moved.current, std::move(moved.queues), reserved, taking);
  // Names from both passes are merged without repeats, and their needed-game counts add up.
  addDistinct(result.report.namesPutIn, refill.report.namesPutIn);
  result.report.neededGames += refill.report.neededGames;
  result.board = BoardValue{std::move(moved.current), std::move(refill.queues)};
  return result;
}

}  // namespace plumora::board
