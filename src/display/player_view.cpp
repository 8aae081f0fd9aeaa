#include "display/player_view.h"

#include <string>

namespace plumora::display {

using domain::Json;

// Views are built member by member: nlohmann's initializer lists copy nested values,
// and a full board holds hundreds of players.
Json presentPlayer(const domain::PlayerRef& player) {
  const std::string_view gender = domain::storedForm(player.gender);
  std::string grade = domain::gradeLabel(player.grade);
  Json view = Json::object();
  view["name"] = player.name;
  view["gender"] = gender;
  view["genderName"] = player.gender == domain::Gender::Man ? "남자 선수" : "여자 선수";
  view["genderColour"] = domain::genderColour(player.gender);
  view["tooltip"] = player.name + " · " + std::string(gender) + " · " + grade;
  view["grade"] = std::move(grade);
  return view;
}

Json presentTeam(const std::vector<domain::PlayerRef>& team) {
  Json players = Json::array();
  for (const auto& player : team) players.push_back(presentPlayer(player));
  Json view = Json::object();
  view["players"] = std::move(players);
  view["empty"] = team.empty();
  return view;
}

Json presentMatchup(const domain::CourtMatch& game) {
  Json view = Json::object();
  view["teamA"] = presentTeam(game.teamA);
  view["teamB"] = presentTeam(game.teamB);
  return view;
}

}  // namespace plumora::display
