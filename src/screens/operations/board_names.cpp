/*
 * Joins a game's player names for board labels, teamA first, with " · " only between names.
 */
#include "screens/operations/board_names.h"

namespace plumora::screens {

std::string joinedPlayerNames(const domain::CourtMatch& game) {
  std::string names;
  for (const auto* team : {&game.teamA, &game.teamB}) {
    for (const auto& player : *team) names += (names.empty() ? "" : " · ") + player.name;
  }
  return names;
}

}  // namespace plumora::screens
