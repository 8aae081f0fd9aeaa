#pragma once

#include <vector>

#include "display/display_state.h"
#include "domain/json_codec.h"

namespace plumora::display {

// One player as the board shows them: name, gender mark, grade and tooltip; a gender
// or grade that could not be read is left out.
domain::Json presentPlayer(const ShownPlayer& player);

// A team's players; a team without players shows one "waiting for players" card.
domain::Json presentTeam(const std::vector<ShownPlayer>& team);

// Both teams of a game.
domain::Json presentMatchup(const ShownGame& game);

}  // namespace plumora::display
