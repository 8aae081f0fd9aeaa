/*
 * Checks the cost terms of the court search on hand-built players. groupCost scores how the grades
 * of a group repeat and how far they spread. teamCost scores one split by grade gap, past partners
 * and past opponents, and gameCost adds the two. splitTeams picks the split. menOfGrades names its
 * players p0, p1 and so on, so the expected ids can be written out.
 */
#include "matching/game_cost.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::GameType;
using domain::Grade;
using domain::PlayerRef;
using testing::man;
using testing::woman;

std::vector<PlayerRef> menOfGrades(std::vector<Grade> grades) {
  std::vector<PlayerRef> players;
  for (std::size_t i = 0; i < grades.size(); ++i) {
    players.push_back(man("p" + std::to_string(i), grades[i]));
  }
  return players;
}

std::vector<std::string> idsOf(const std::vector<PlayerRef>& team) {
  std::vector<std::string> ids;
  for (const auto& p : team) ids.push_back(p.id);
  return ids;
}

TEST(GroupCost, PrefersPairsOfGradesAndPunishesFourDifferentGrades) {
  struct Case {
    const char* what;
    std::vector<Grade> grades;
    double cost;
  };
  // Each cost is a penalty for the pattern of repeated grades plus 25 per grade step between the
  // best and worst player: S, B, D, E spans five steps, so 8000 + 125. The three-player group gets
  // a flat 100000 with no spread term.
  const Case cases[] = {
      {"all alike", {Grade::C, Grade::C, Grade::C, Grade::C}, 0},
      {"two pairs", {Grade::A, Grade::D, Grade::A, Grade::D}, 3 * 25},
      {"three of a kind", {Grade::B, Grade::B, Grade::B, Grade::C}, 250 + 25},
      {"one pair", {Grade::A, Grade::A, Grade::B, Grade::C}, 700 + 2 * 25},
      {"four different", {Grade::S, Grade::A, Grade::B, Grade::C}, 8000 + 3 * 25},
      {"four different, widest", {Grade::S, Grade::B, Grade::D, Grade::E}, 8000 + 5 * 25},
      {"three players", {Grade::C, Grade::C, Grade::C}, 100000},
  };
  for (const auto& c : cases) EXPECT_EQ(groupCost(menOfGrades(c.grades)), c.cost) << c.what;
}

TEST(TeamCost, WeighsGradeGapThenPartnersFourfoldThenOpponents) {
  const auto a = man("a", Grade::A), b = man("b", Grade::E);
  const auto c = man("c", Grade::C), d = man("d", Grade::C);
  const PairCountMap partners{{"a::b", 50}, {"c::d", 5}};
  // a and b are teammates in the first split, so their a::b opponent count of 1000 adds nothing;
  // only the cross-net keys a::c and b::d do.
  const PairCountMap opponents{{"a::c", 20}, {"b::d", 100}, {"a::b", 1000}};
  // Gap |6 - 6| = 0; partners 55 x 4; opponents 20 + 100.
  EXPECT_EQ(teamCost({a, b}, {c, d}, partners, opponents), 220 + 120);
  // Taking A as 5, C as 3 and E as 1, which fits the zero gap of A + E against C + C, the sides
  // sum to 8 and 4. The gap of 4 costs 1000 per point, outweighing any partner count here.
  EXPECT_EQ(teamCost({a, c}, {b, d}, {}, {}), 4 * 1000);  // A + C against E + C
  EXPECT_EQ(gameCost({a, b}, {c, d}, partners, opponents),
            groupCost({a, b, c, d}) + teamCost({a, b}, {c, d}, partners, opponents));
}

TEST(SplitTeams, MixedGamePairsTheStrongWithTheWeakOnBothSides) {
  const auto manA = man("mA", Grade::A), manD = man("mD", Grade::D);
  const auto womanA = woman("wA", Grade::A), womanD = woman("wD", Grade::D);
  // Each side gets one man and one woman, with the A man paired with the D woman, so both sides
  // sum to the same.
  const Teams teams = splitTeams({manA, manD, womanA, womanD}, GameType::Mixed, {}, {});
  EXPECT_EQ(idsOf(teams.teamA), (std::vector<std::string>{"mA", "wD"}));
  EXPECT_EQ(idsOf(teams.teamB), (std::vector<std::string>{"mD", "wA"}));
  // Men and women are found in group order wherever they stand.
  const Teams mixedOrder = splitTeams({womanA, manA, womanD, manD}, GameType::Mixed, {}, {});
  EXPECT_EQ(mixedOrder, teams);
}

TEST(SplitTeams, EqualCostsKeepTheEarlierOptionAndRecentPartnersAreSplitUp) {
  const auto four = menOfGrades({Grade::C, Grade::C, Grade::C, Grade::C});
  const Teams first = splitTeams(four, GameType::Mens, {}, {});
  // With four C players and no history every split costs the same, so the first option tried, p0
  // and p1 against p2 and p3, is kept.
  EXPECT_EQ(idsOf(first.teamA), (std::vector<std::string>{"p0", "p1"}));
  EXPECT_EQ(idsOf(first.teamB), (std::vector<std::string>{"p2", "p3"}));

  // p0 has partnered both p1 and p2 a hundred times, so the only split free of a repeated
  // partnership puts p0 with p3.
  const PairCountMap partners{{"p0::p1", 100}, {"p0::p2", 100}};
  const Teams apart = splitTeams(four, GameType::Mens, partners, {});
  EXPECT_EQ(idsOf(apart.teamA), (std::vector<std::string>{"p0", "p3"}));
  EXPECT_EQ(idsOf(apart.teamB), (std::vector<std::string>{"p1", "p2"}));
}

}  // namespace
}  // namespace plumora::matching
