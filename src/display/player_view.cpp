#include "display/player_view.h"

#include <string>

namespace plumora::display {

using domain::Json;

Json presentPlayer(const domain::PlayerRef& player) {
  const std::string gender(domain::storedForm(player.gender));
  const std::string grade = domain::gradeLabel(player.grade);
  return {
      {"name", player.name},
      {"gender", gender},
      {"genderName", player.gender == domain::Gender::Man ? "남자 선수" : "여자 선수"},
      {"genderColour", domain::genderColour(player.gender)},
      {"grade", grade},
      {"tooltip", player.name + " · " + gender + " · " + grade},
  };
}

Json presentTeam(const std::vector<domain::PlayerRef>& team) {
  Json players = Json::array();
  for (const auto& player : team) players.push_back(presentPlayer(player));
  return {{"players", players}, {"empty", team.empty()}};
}

Json presentMatchup(const domain::CourtMatch& game) {
  return {{"teamA", presentTeam(game.teamA)}, {"teamB", presentTeam(game.teamB)}};
}

}  // namespace plumora::display
