#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/board_value.h"
#include "domain/records.h"

namespace plumora::board {

// A current game that holds players and has not ended: READY or PLAYING.
bool isReadyOrPlaying(const domain::CourtMatch& game);

// Each reserved player with the court of the active direct reservation holding them.
std::map<std::string, int> reservationCourts(const domain::CourtQueues& queues);
// The reserved players court by court (ascending), each reservation in slot order.
std::vector<std::string> reservedPlayersInOrder(const domain::CourtQueues& queues);

// Courts whose READY game may start now, in court order: a valid game of four distinct
// available roster participants, none of them in a game in play or in an earlier
// startable court's game.
std::vector<int> startableCourts(const std::vector<domain::CourtMatch>& current,
                                 const std::vector<domain::Participant>& roster);

// What the queue list shows of a direct game's reservation.
enum class ReservationMark { None, Active, NotYetActive };

// One waiting game as the queue list shows it.
struct WaitingGameFacts {
  std::string matchId;
  std::size_t position = 1;  // from 1
  bool direct = false;
  ReservationMark reservation = ReservationMark::None;
  // auto-filled: how many were put in (1 when the names are absent).
  std::optional<int> refilledCount;
  // needed: the missing players, at least 1.
  std::optional<int> missingCount;

  bool operator==(const WaitingGameFacts&) const = default;
};

// One court as its card and queue header show it.
struct CourtFacts {
  int courtNumber = 0;
  domain::CourtPhase phase = domain::CourtPhase::Wait;
  bool startable = false;
  bool direct = false;  // the current game is a direct game
  bool bypass = false;  // the current game went ahead of a blocked first waiting game
  // "다음 경기 올리기" is shown while the queue holds a game; it may be pressed while
  // the court is WAIT or DONE.
  bool promoteShown = false;
  bool promoteEnabled = false;
  std::vector<WaitingGameFacts> queue;

  bool operator==(const CourtFacts&) const = default;
};

// Everything the board screen derives from the current games, the queues and the
// roster, computed once per change.
struct BoardFacts {
  std::vector<int> startableCourts;
  std::vector<CourtFacts> courts;  // one per current game, in court order
  // A player of an active direct reservation -> its court ("⏳ 다음 · C{court}").
  std::map<std::string, int> reservedCourtOf;
  bool anyPlaying = false;  // the operator clock ticks every second while true
  int neededGames = 0;      // entries of the adjustment inbox

  bool operator==(const BoardFacts&) const = default;
};

BoardFacts boardFacts(const BoardValue& board, const std::vector<domain::Participant>& roster);

// A badge of a waiting game with its hover text (empty when it has none).
struct Badge {
  std::string text;
  std::string tooltip;

  bool operator==(const Badge&) const = default;
};

// "✦ 직접", "⏳ 예약" or "◌ 예약 전", "↻ 보충 {count}", "⚠ {missing}명", in that order.
std::vector<Badge> waitingGameBadges(const WaitingGameFacts& facts);

}  // namespace plumora::board
