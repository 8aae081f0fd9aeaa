#pragma once

#include <string>

#include "domain/records.h"

namespace plumora::screens {

// The game's players, teamA then teamB, joined by " · ".
std::string joinedPlayerNames(const domain::CourtMatch& game);

}  // namespace plumora::screens
