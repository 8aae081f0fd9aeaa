/*
 * Checks enumeratePatterns, which lists every mix of mixed, men's and women's courts that the
 * given men and women can staff on up to the given courts, ordered by mixed then men's then
 * women's. It also checks fillableCourtCount, the largest total of that list, taken from counts or
 * from a roster.
 */
#include "matching/patterns.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

TEST(EnumeratePatterns, ListsEveryStaffableMixByMixedThenMensThenWomens) {
  // {mixed, mens, womens, total}
  const std::vector<CourtPattern> fourAndFourOnTwoCourts{
      {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 1, 1, 2}, {1, 0, 0, 1}, {2, 0, 0, 2}};
  // Four men and four women: {1,1,0} would need six men, while {0,1,1} and {2,0,0} each seat all
  // eight.
  EXPECT_EQ(enumeratePatterns(4, 4, 2), fourAndFourOnTwoCourts);
  EXPECT_EQ(enumeratePatterns(5, 3, 2), (std::vector<CourtPattern>{{0, 1, 0, 1}, {1, 0, 0, 1}}));
  EXPECT_TRUE(enumeratePatterns(3, 1, 4).empty());
  EXPECT_EQ(enumeratePatterns(-4, 8, 2).size(), 2u);  // negatives count as none
  EXPECT_TRUE(enumeratePatterns(8, 8, 0).empty());
}

TEST(FillableCourtCount, IsTheLargestTotal) {
  struct Case {
    int men, women, courts, fillable;
  };
  // 9 men and 7 women fill at most 3 courts: four courts would seat all 16, but every game takes
  // an even number of men and 9 is odd.
  const Case cases[] = {{4, 4, 2, 2}, {5, 3, 2, 1}, {3, 1, 5, 0},     {8, 0, 3, 2},
                        {2, 2, 1, 1}, {0, 0, 4, 0}, {40, 40, 20, 20}, {9, 7, 20, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(fillableCourtCount(c.men, c.women, c.courts), c.fillable)
        << c.men << " men, " << c.women << " women, " << c.courts << " courts";
  }
}

TEST(FillableCourtCount, CountsAvailablePlayersOfTheRosterOnCourtOrNot) {
  std::vector<domain::Participant> roster{testing::man("a"),   testing::man("b"),
                                          testing::woman("c"), testing::woman("d"),
                                          testing::man("e"),   testing::man("f")};
  // Four men and two women staff one men's or one mixed game; two courts would need eight players.
  EXPECT_EQ(fillableCourtCount(roster, 4), 1);
  roster[0].status = domain::ParticipantStatus::Left;
  roster[2].status = domain::ParticipantStatus::Resting;
  EXPECT_EQ(fillableCourtCount(roster, 4), 0);  // three men and one woman
}

}  // namespace
}  // namespace plumora::matching
