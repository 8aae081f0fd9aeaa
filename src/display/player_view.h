#pragma once

#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::display {

// One player as the board shows them: name, gender mark, grade and tooltip.
domain::Json presentPlayer(const domain::PlayerRef& player);

// A team's players; a team without players shows one "waiting for players" card.
domain::Json presentTeam(const std::vector<domain::PlayerRef>& team);

// Both teams of a game.
domain::Json presentMatchup(const domain::CourtMatch& game);

}  // namespace plumora::display
