/*
 * Moves a court's game through its life. promotedBoard takes a waiting game from a queue so it
 * stands READY, withGamesStarted stamps a start time on READY games, and endGame marks the PLAYING
 * game ended and awaiting the next promotion while building its history record. Each function
 * works on its own copy and returns the new value, leaving the caller's board and history as they
 * were. freeCourtRecord builds the record of a court with nothing on it.
 */
#include "board/court_lifecycle.h"

#include <algorithm>

#include "domain/game_rules.h"
#include "domain/ids.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

CourtMatch* courtGame(std::vector<CourtMatch>& current, int courtNumber) {
  const auto found = std::find_if(current.begin(), current.end(), [&](const CourtMatch& g) {
    return g.courtNumber == courtNumber;
  });
  // The pointer points into the given vector and stays good only while that vector is not resized.
  return found == current.end() ? nullptr : &*found;
}

// Newest first: a game just ended is recorded at the end of the history.
bool isRecorded(const std::vector<domain::CompletedGame>& history, const std::string& matchId) {
  return std::any_of(history.rbegin(), history.rend(),
                     [&](const domain::CompletedGame& g) { return g.matchId == matchId; });
}

}  // namespace

std::vector<CourtMatch> withGamesStarted(std::vector<CourtMatch> current,
                                         const std::vector<int>& courts, domain::Millis at) {
  for (CourtMatch& game : current) {
    if (std::find(courts.begin(), courts.end(), game.courtNumber) == courts.end()) continue;
    // Courts that are listed but not READY, such as one already playing, keep their times.
    if (domain::courtPhase(game) != CourtPhase::Ready) continue;
    game.startedAt = at;
    game.endedAt.reset();
    game.awaitingNextPromotion = false;
  }
  return current;
}

std::optional<EndedGame> endGame(const std::vector<CourtMatch>& current,
                                 const std::vector<domain::CompletedGame>& history, int courtNumber,
                                 domain::Millis at, platform::Random& random) {
  EndedGame ended{current, std::nullopt};
  CourtMatch* game = courtGame(ended.current, courtNumber);
  if (!game || domain::courtPhase(*game) != CourtPhase::Playing) return std::nullopt;
  // A game without a start time or type gets no record, and a match id already in the history is
  // not recorded twice; the game still ends either way.
  if (game->startedAt && game->gameType && !isRecorded(history, game->id)) {
    domain::CompletedGame record;
    record.id = domain::makeId("history", at, random);
    record.matchId = game->id;
    record.roundId = game->roundId;
    record.courtNumber = game->courtNumber;
    record.gameType = *game->gameType;
    record.teamA = game->teamA;
    record.teamB = game->teamB;
    record.startedAt = *game->startedAt;
    record.endedAt = at;
    record.completedAt = at;
    ended.record = std::move(record);
  }
  game->endedAt = at;
  // withGamesStarted and onCourt clear this flag once the court gets going again.
  game->awaitingNextPromotion = true;
  return ended;
}

CourtMatch onCourt(CourtMatch game, int courtNumber, std::optional<domain::Millis> startedAt,
                   std::optional<std::string> bypassForMatchId) {
  game.courtNumber = courtNumber;
  game.startedAt = startedAt;
  game.endedAt.reset();
  game.awaitingNextPromotion = false;
  game.bypassForMatchId = std::move(bypassForMatchId);
  return game;
}

std::optional<BoardValue> promotedBoard(const BoardValue& board, const Promotion& promotion) {
  if (!board.matches) return std::nullopt;
  BoardValue result = board;
  CourtMatch* present = courtGame(*result.matches, promotion.courtNumber);
  if (!present) return std::nullopt;
  // A cross-court promotion names the source queue; otherwise the court's own queue gives the
  // game.
  const int source = promotion.sourceCourtNumber.value_or(promotion.courtNumber);
  const auto queue = result.queues.find(source);
  if (queue == result.queues.end()) return std::nullopt;
  auto& games = queue->second;
  const auto found = std::find_if(games.begin(), games.end(),
                                  [&](const CourtMatch& g) { return g.id == promotion.matchId; });
  if (found == games.end()) return std::nullopt;
  *present = onCourt(*found, promotion.courtNumber, std::nullopt, promotion.bypassForMatchId);
  games.erase(found);
  return result;
}

CourtMatch freeCourtRecord(int courtNumber, std::string roundId, domain::Millis now,
                           platform::Random& random) {
  CourtMatch court = domain::freeCourt(
      domain::makeId("empty-court-" + std::to_string(courtNumber), now, random), courtNumber);
  court.roundId = std::move(roundId);
  return court;
}

}  // namespace plumora::board
