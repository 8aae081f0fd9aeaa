#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "board/board_value.h"
#include "board/reservations.h"
#include "domain/records.h"
#include "matching/slot_fill.h"
#include "platform/random.h"

namespace plumora::board {

// The direct-game editor's choice: per court, four participant ids (empty where no one
// is chosen); slots 1-2 are TEAM A, 3-4 TEAM B.
using DirectSelection = std::map<int, matching::SlotIds>;

enum class DirectSaveMode {
  Queue,    // at the end of each court's queue
  Current,  // on court now, or first in the queue when it cannot go on court yet
};

enum class DirectSaveRefusalKind {
  PlayerOnTwoCourts,  // one participant chosen for two courts
  IncompleteCourt,    // a court with one to three chosen
  ParticipantGone,    // a chosen participant is no longer on the roster
  NothingChosen,      // no court has four
  NoBoard,            // mode Queue before the first game of the evening
};

struct DirectSaveRefusal {
  DirectSaveRefusalKind kind = DirectSaveRefusalKind::NothingChosen;
  int courtNumber = 0;  // IncompleteCourt

  bool operator==(const DirectSaveRefusal&) const = default;
};

struct DirectSave {
  BoardValue board;
  std::vector<std::string> newMatchIds;
  // Mode Current: courts whose new game waits first in the queue instead.
  std::vector<int> reservationCourts;
  RefillReport report;
  std::vector<std::string> movedNames;  // players taken from earlier direct games
};

// The board with the chosen direct games saved, refused before any change when the
// choice cannot be saved.
std::variant<DirectSave, DirectSaveRefusal> savedDirectGames(const matching::FillEvening& evening,
                                                             const BoardValue& board,
                                                             const std::vector<int>& courtNumbers,
                                                             const DirectSelection& selection,
                                                             DirectSaveMode mode,
                                                             platform::Random& random);

}  // namespace plumora::board
