/*
 * Turns a SimulationReport into one JSON object that has every member under its own name. Issues,
 * players and recent games go through per-item helpers by way of listJson. Optional members (an
 * issue's court, a game's type, the stop reason) become null when absent, enums are written as
 * their stored forms, and double members pass through numberJson. The grade counts become a nested
 * object keyed by the stored form of each grade.
 */
#include "matching/simulation_codec.h"

#include "domain/game_rules.h"
#include "matching/matching_codec.h"

namespace plumora::matching {
namespace {

using domain::Json;

Json issueJson(const SimulationIssue& issue) {
  // An issue of the whole round writes courtNumber as null rather than dropping the key, so every
  // issue object has the same four keys.
  return Json{{"round", issue.round},
              {"courtNumber", issue.courtNumber ? Json(*issue.courtNumber) : Json(nullptr)},
              {"level", storedForm(issue.level)},
              {"message", issue.message}};
}

Json playerJson(const VirtualParticipant& p) {
  return Json{{"id", p.id},
              {"name", p.name},
              {"gender", domain::storedForm(p.gender)},
              {"grade", domain::storedForm(p.grade)},
              {"games", p.games},
              {"consecutiveGames", p.consecutiveGames},
              {"consecutiveRests", p.consecutiveRests},
              {"maxConsecutiveRests", p.maxConsecutiveRests}};
}

// A team is written as its players' ids in team order. Names, genders and grades appear only once,
// in the players list.
Json idsOf(const std::vector<domain::PlayerRef>& team) {
  Json ids = Json::array();
  for (const auto& p : team) ids.push_back(p.id);
  return ids;
}

// gameType is optional on a game, and a game without one writes null here.
Json gameJson(const domain::CourtMatch& game) {
  return Json{
      {"roundId", game.roundId},
      {"courtNumber", game.courtNumber},
      {"gameType", game.gameType ? Json(domain::storedForm(*game.gameType)) : Json(nullptr)},
      {"teamA", idsOf(game.teamA)},
      {"teamB", idsOf(game.teamB)}};
}

// Converts each item in vector order, so the JSON array keeps the report's ordering, for example
// players with the fewest games first.
template <typename T, typename ToJson>
Json listJson(const std::vector<T>& items, const ToJson& toJson) {
  Json list = Json::array();
  for (const auto& item : items) list.push_back(toJson(item));
  return list;
}

}  // namespace

Json toJson(const SimulationReport& r) {
  Json grades = Json::object();
  // gradeCounts[i] is keyed by kAllGrades[i], so both must list the grades in the same order and
  // kAllGrades must have at least gradeCounts.size() entries.
  for (std::size_t i = 0; i < r.gradeCounts.size(); ++i) {
    grades[std::string(domain::storedForm(domain::kAllGrades[i]))] = r.gradeCounts[i];
  }
  return Json{{"participantCount", r.participantCount},
              {"courtCount", r.courtCount},
              {"requestedRounds", r.requestedRounds},
              {"completedRounds", r.completedRounds},
              {"totalGames", r.totalGames},
              {"elapsedMs", numberJson(r.elapsedMs)},
              {"slowestRoundMs", numberJson(r.slowestRoundMs)},
              {"gameCountMin", r.gameCountMin},
              {"gameCountMax", r.gameCountMax},
              {"gameCountAverage", numberJson(r.gameCountAverage)},
              {"gameCountSpread", r.gameCountSpread},
              {"maxConsecutiveRests", r.maxConsecutiveRests},
              {"menCount", r.menCount},
              {"womenCount", r.womenCount},
              {"gradeCounts", std::move(grades)},
              {"maxPartnerRepeats", r.maxPartnerRepeats},
              {"maxQuartetRepeats", r.maxQuartetRepeats},
              {"issues", listJson(r.issues, issueJson)},
              {"players", listJson(r.players, playerJson)},
              {"recentMatches", listJson(r.recentMatches, gameJson)},
              {"stoppedReason", r.stoppedReason ? Json(*r.stoppedReason) : Json(nullptr)}};
}

}  // namespace plumora::matching
