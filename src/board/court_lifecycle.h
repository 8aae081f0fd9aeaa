#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_value.h"
#include "domain/records.h"
#include "platform/random.h"

namespace plumora::board {

// The current games with the READY game of each given court started at `at`.
std::vector<domain::CourtMatch> withGamesStarted(std::vector<domain::CourtMatch> current,
                                                 const std::vector<int>& courts, domain::Millis at);

struct EndedGame {
  std::vector<domain::CourtMatch> current;  // the court's game ended, awaiting the next
  // The record to append to the history; none when the game has no start or type, or
  // the history already holds its match id.
  std::optional<domain::CompletedGame> record;
};

// Ends the court's game at `at`; none when it is not PLAYING.
std::optional<EndedGame> endGame(const std::vector<domain::CourtMatch>& current,
                                 const std::vector<domain::CompletedGame>& history, int courtNumber,
                                 domain::Millis at, platform::Random& random);

// How a waiting game goes on a court as its READY game.
struct Promotion {
  int courtNumber = 0;
  std::string matchId;
  // The court whose queue gives the game; the promoted court's own when absent.
  std::optional<int> sourceCourtNumber;
  // The blocked first waiting game this one goes ahead of.
  std::optional<std::string> bypassForMatchId;
};

// The board with the game taken from its queue and standing READY on the court, or
// none when the court or the game is not there. The game keeps its id, round, origin
// and adjustment marks.
std::optional<BoardValue> promotedBoard(const BoardValue& board, const Promotion& promotion);

// The game as it stands on a court: that court's number, the given times, no wait
// for a promotion, and the bypass mark (cleared when none is given).
domain::CourtMatch onCourt(domain::CourtMatch game, int courtNumber,
                           std::optional<domain::Millis> startedAt,
                           std::optional<std::string> bypassForMatchId);

// A free-court record: new id with the prefix `empty-court-{court}` and the round given.
domain::CourtMatch freeCourtRecord(int courtNumber, std::string roundId, domain::Millis now,
                                   platform::Random& random);

}  // namespace plumora::board
