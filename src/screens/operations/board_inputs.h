#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/matching_state.h"

namespace plumora::screens {

// What the board screen's presenters read besides the evening and its derived values:
// the matching job's state, the board's own derived facts and what only the screen
// keeps.
struct BoardScreenInputs {
  app::MatchingState matching;
  app::MatchingAvailability available;
  // Courts whose READY game may start now, in court order.
  std::vector<int> startableCourts;
  // A player of an active direct reservation -> that reservation's court.
  std::map<std::string, int> reservedCourtOf;
  // The direct-game editor is open.
  bool editorOpen = false;
};

}  // namespace plumora::screens
