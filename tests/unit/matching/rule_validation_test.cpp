/*
 * Runs validateRound over small rounds and checks the exact messages it returns; each issue must
 * carry round 3, error level and a court number. Cases cover the gender makeup for each game type,
 * a player placed twice, grades two or more apart not split across teams, and a foursome meeting a
 * third time given the quartet counts before the round.
 */
#include "matching/rule_validation.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::GameType;
using domain::Grade;
using testing::game;
using testing::man;
using testing::woman;

// Copies the game and sets its type, for the gender cases.
CourtMatch typed(CourtMatch g, GameType type) {
  g.gameType = type;
  return g;
}

std::vector<std::string> messagesOf(const std::vector<SimulationIssue>& issues) {
  std::vector<std::string> messages;
  for (const auto& issue : issues) messages.push_back(issue.message);
  return messages;
}

TEST(ValidateRound, ReportsEachBrokenRuleAsAnErrorOfTheGamesCourt) {
  const std::string gender = "복식 성별 구성이 올바르지 않습니다.";
  const std::string uneven =
      "두 급수 이상 차이의 2+2 구성에서 높은 급수와 낮은 급수가 양 팀에 나뉘지 않았습니다.";
  const std::string third = "같은 네 명이 자동 경기에서 세 번째로 함께 배정됐습니다.";
  const auto a = man("a", Grade::A), b = man("b", Grade::A), c = man("c", Grade::D),
             d = man("d", Grade::D);
  struct Case {
    const char* what;
    std::vector<CourtMatch> games;
    QuartetCounts before;
    std::vector<std::string> messages;
  };
  // a and b are grade A, c and d grade D: a,c against b,d splits them, a,b against c,d does not,
  // and A against B, one grade apart, needs no split.
  const Case cases[] = {
      {"a sound round", {game("g", 1, {a, c}, {b, d})}, {}, {}},
      {"men's game with a woman",
       {typed(game("g", 1, {a, b}, {c, woman("w")}), GameType::Mens)},
       {},
       {gender}},
      {"women's game with a man",
       {typed(game("g", 1, {woman("v"), a}, {woman("w"), woman("x")}), GameType::Womens)},
       {},
       {gender}},
      {"mixed game with men together",
       {typed(game("g", 1, {a, b}, {woman("w", Grade::B), woman("x", Grade::B)}), GameType::Mixed)},
       {},
       {gender}},
      {"a player twice in the round",
       {game("g1", 1, {a, c}, {b, d}),
        game("g2", 2, {a, man("e", Grade::A)}, {man("f", Grade::A), man("g", Grade::A)})},
       {},
       {"선수-a 선수가 같은 라운드에 중복 배정됐습니다."}},
      {"A and D not split", {game("g", 1, {a, b}, {c, d})}, {}, {uneven}},
      {"grades one weight apart need no split",
       {game("g", 1, {a, b}, {man("e", Grade::B), man("f", Grade::B)})},
       {},
       {}},
      {"the four met twice before", {game("g", 1, {a, c}, {b, d})}, {{"a::b::c::d", 2}}, {third}},
      {"the four met once before", {game("g", 1, {a, c}, {b, d})}, {{"a::b::c::d", 1}}, {}},
  };
  for (const auto& c : cases) {
    // Quartet keys list the four ids sorted and joined by "::"; a count of 2 before makes this
    // round the third meeting.
    const auto issues = validateRound(3, c.games, c.before);
    EXPECT_EQ(messagesOf(issues), c.messages) << c.what;
    for (const auto& issue : issues) {
      EXPECT_EQ(issue.round, 3);
      EXPECT_EQ(issue.level, IssueLevel::Error);
      EXPECT_TRUE(issue.courtNumber.has_value());
    }
  }
}

}  // namespace
}  // namespace plumora::matching
