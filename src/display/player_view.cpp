/*
 * Turns shown players, teams and games into JSON for the board, nesting player views in team views
 * and team views in a matchup.
 */
#include "display/player_view.h"

#include <string>

namespace plumora::display {

using domain::Json;

// Views are built member by member: nlohmann's initializer lists copy nested values,
// and a full board holds hundreds of players.
Json presentPlayer(const ShownPlayer& player) {
  Json view = Json::object();
  view["name"] = player.name;
  std::string tooltip = player.name;
  if (player.gender) {
    const std::string_view gender = domain::storedForm(*player.gender);
    view["gender"] = gender;
    view["genderName"] = *player.gender == domain::Gender::Man ? "남자 선수" : "여자 선수";
    view["genderColour"] = domain::genderColour(*player.gender);
    // The tooltip joins name, gender and grade with " · ", so a woman of grade C reads "name · 여 ·
    // C조".
    tooltip += " · " + std::string(gender);
  }
  if (player.grade) {
    std::string grade = domain::gradeLabel(*player.grade);
    tooltip += " · " + grade;
    // The grade is added to the tooltip before it is moved into the view.
    view["grade"] = std::move(grade);
  }
  view["tooltip"] = std::move(tooltip);
  return view;
}

Json presentTeam(const std::vector<ShownPlayer>& team) {
  Json players = Json::array();
  for (const auto& player : team) players.push_back(presentPlayer(player));
  Json view = Json::object();
  view["players"] = std::move(players);
  // Players keep their slot order; an empty team yields an empty array and true here.
  view["empty"] = team.empty();
  return view;
}

Json presentMatchup(const ShownGame& game) {
  Json view = Json::object();
  view["teamA"] = presentTeam(game.teamA);
  view["teamB"] = presentTeam(game.teamB);
  return view;
}

}  // namespace plumora::display
