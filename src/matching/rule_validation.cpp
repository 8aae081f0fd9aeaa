/*
 * Checks the games of one round against the doubles rules and reports each breach as an error
 * issue carrying the game's court. validateRound walks the games in order and keeps a set of every
 * player id already placed in the round, so a repeat is reported at the game where it recurs. The
 * gender, grade-split and third-meeting checks each look at one game alone, and `before` is only
 * read.
 */
#include "matching/rule_validation.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "domain/game_rules.h"
#include "matching/game_cost.h"
#include "matching/pair_keys.h"

namespace plumora::matching {
namespace {

int menIn(const std::vector<domain::PlayerRef>& players) {
  return static_cast<int>(std::count_if(players.begin(), players.end(), [](const auto& p) {
    return p.gender == domain::Gender::Man;
  }));
}

bool oneManOneWoman(const std::vector<domain::PlayerRef>& team) {
  return team.size() == 2 && menIn(team) == 1;
}

bool genderMakeUpHolds(const domain::CourtMatch& game) {
  const auto players = domain::playersOf(game);
  if (players.size() != 4) return false;
  const int men = menIn(players);
  // A game with no type is checked as Custom, so it falls to the default case.
  switch (game.gameType.value_or(domain::GameType::Custom)) {
    case domain::GameType::Mens: return men == 4;
    case domain::GameType::Womens: return men == 0;
    // Any type other than Mens or Womens needs two men, with exactly one on each team of two.
    default: return men == 2 && oneManOneWoman(game.teamA) && oneManOneWoman(game.teamB);
  }
}

// Two grades two players each, two weights or more apart, not split evenly.
bool unevenTwoPlusTwo(const domain::CourtMatch& game) {
  std::map<int, int> byWeight;
  for (const auto& p : domain::playersOf(game)) ++byWeight[domain::gradeWeight(p.grade)];
  // Only games whose four players fall into exactly two grade weights are examined, so one weight
  // or three or more always pass.
  if (byWeight.size() != 2) return false;
  const auto low = byWeight.begin();
  const auto high = std::next(low);
  if (low->second != 2 || high->second != 2 || high->first - low->first < 2) return false;
  // The even split has equal team sums, for example weights 1+3 against 1+3, while 1+1 against 3+3
  // is reported.
  return gradeWeightSum(game.teamA) != gradeWeightSum(game.teamB);
}

bool thirdMeeting(const domain::CourtMatch& game, const QuartetCounts& before) {
  const auto key = quartetKey(domain::playerIdsOf(game));
  // A game whose ids yield no quartet key is never flagged.
  if (!key) return false;
  const auto found = before.find(*key);
  // Two earlier meetings make this game the third.
  return found != before.end() && found->second >= 2;
}

}  // namespace

std::vector<SimulationIssue> validateRound(int round, const std::vector<domain::CourtMatch>& games,
                                           const QuartetCounts& before) {
  std::vector<SimulationIssue> issues;
  const auto fail = [&](const domain::CourtMatch& game, std::string message) {
    issues.push_back(
        SimulationIssue{round, game.courtNumber, IssueLevel::Error, std::move(message)});
  };
  std::unordered_set<std::string> placed;
  for (const auto& game : games) {
    if (!genderMakeUpHolds(game)) fail(game, "복식 성별 구성이 올바르지 않습니다.");
    for (const auto& player : domain::playersOf(game)) {
      // insert fails for an id already placed earlier in the round or earlier in this game, so
      // each repeat adds its own issue.
      if (!placed.insert(player.id).second) {
        fail(game, player.name + " 선수가 같은 라운드에 중복 배정됐습니다.");
      }
    }
    if (unevenTwoPlusTwo(game)) {
      fail(game,
           "두 급수 이상 차이의 2+2 구성에서 높은 급수와 낮은 급수가 양 팀에 나뉘지 않았습니다.");
    }
    if (thirdMeeting(game, before)) {
      fail(game, "같은 네 명이 자동 경기에서 세 번째로 함께 배정됐습니다.");
    }
  }
  return issues;
}

}  // namespace plumora::matching
