#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "board/board_value.h"
#include "board/reservations.h"
#include "domain/records.h"
#include "matching/slot_fill.h"
#include "platform/random.h"

namespace plumora::board {

// What saving an edited game touches besides the game itself. Each game counts once.
struct ImpactCounts {
  int automaticQueueGames = 0;  // automatic waiting games that lose players to it
  int directReservations = 0;   // direct games not yet started that lose players to it
  int currentGamesKept = 0;     // current games in play or automatic READY ones, untouched

  int totalAffectedGames() const {
    return automaticQueueGames + directReservations + currentGamesKept;
  }
  bool operator==(const ImpactCounts&) const = default;
};

// The games other than `editedId` that hold a chosen participant: waiting games by
// origin, and current games that have not ended (a direct game not yet started counts
// as a direct reservation, any other as kept).
ImpactCounts impactOf(const domain::CourtQueues& queues,
                      const std::vector<domain::CourtMatch>& current, const std::string& editedId,
                      const matching::SlotIds& chosen);

// Where the game with the id waits in the court's queue; none when it is not there.
std::optional<std::size_t> waitingIndexOf(const domain::CourtQueues& queues, int courtNumber,
                                          const std::string& matchId);

enum class EditChoiceProblem {
  NotFourDistinct,  // an empty place, or one participant twice
  NotOnRoster,      // a chosen participant is no longer on the roster
};

// The four chosen participants' roster records in slot order, or what is wrong.
std::variant<std::vector<domain::Participant>, EditChoiceProblem> editChoice(
    const matching::SlotIds& chosen, const std::vector<domain::Participant>& roster);

// The game as an edit leaves it: a direct game of the four (slots 1-2 TEAM A, 3-4
// TEAM B) on its court, not started, its adjustment marks gone.
domain::CourtMatch editedGame(domain::CourtMatch game, int courtNumber,
                              const std::vector<domain::Participant>& four);

enum class CurrentEditRefusal {
  NotReady,         // the court's game is not READY (any more)
  NotFourDistinct,  // an empty place, or one participant twice
  NotOnRoster,      // a chosen participant is no longer on the roster
};

struct CurrentEdit {
  BoardValue board;
  // The chosen players could not go on court now: the edited game waits first in the
  // court's queue under a new id and the court is free.
  bool reservation = false;
  RefillReport report;
  std::vector<std::string> movedNames;  // players taken from other direct games
};

// The court's READY game edited to the chosen four: on court at once, or a
// reservation at the front of its queue when a chosen participant plays elsewhere or
// is not available; either way its players leave the other direct games not yet
// started.
std::variant<CurrentEdit, CurrentEditRefusal> editedCurrentGame(
    const matching::FillEvening& evening, const BoardValue& board, int courtNumber,
    const matching::SlotIds& chosen, platform::Random& random);

}  // namespace plumora::board
