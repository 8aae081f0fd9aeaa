/*
 * Tests the recency weight of past games, partner and opponent counts weighted by that recency,
 * quartet counts keyed by four distinct ids, and reading a quartet's repeat count.
 */
#include "matching/pair_counts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plumora::matching {
namespace {

Lineup lineup(std::string round, std::vector<std::string> a, std::vector<std::string> b) {
  return Lineup{std::move(round), std::move(a), std::move(b)};
}

TEST(RecencyWeight, DecaysByRoundsButNeverBelowFive) {
  // A weight of 100 applies for the latest round and for negative distances, then 50 and 20, and
  // from three rounds back it stays at 5.
  const std::pair<int, int> cases[] = {{-1, 100}, {0, 100}, {1, 50}, {2, 20}, {3, 5}, {7, 5}};
  for (const auto& [back, weight] : cases) EXPECT_EQ(recencyWeight(back), weight) << back;
}

TEST(CountPairings, WeighsEachGameByHowFarBackItsRoundLies) {
  // The pair a/b met in R3 (the latest, 100) and in R1 (two back, 20).
  const auto counts =
      countPairings({lineup("R1", {"b", "a"}, {"c", "d"}), lineup("R2", {"a", "c"}, {"e", "f"}),
                     lineup("R3", {"a", "b"}, {"e", "f"})});
  // "b","a" in R1 becomes the key a::b. R3 contributes 100 and R1, two back, 20, for 120 in total.
  EXPECT_EQ(countOf(counts.partners, "a::b"), 120);
  EXPECT_EQ(countOf(counts.partners, "c::d"), 20);
  EXPECT_EQ(countOf(counts.partners, "a::c"), 50);
  EXPECT_EQ(countOf(counts.partners, "e::f"), 150);
  // Four opponent pairs per game: a met e in R2 (50) and R3 (100).
  EXPECT_EQ(countOf(counts.opponents, "a::e"), 150);
  EXPECT_EQ(countOf(counts.opponents, "b::c"), 20);
  EXPECT_EQ(countOf(counts.opponents, "a::b"), 0);
  // Distinct opponent pairs: R1 gives 4, R2 gives 4, and R3 gives 2 new (b/e, b/f), since a/e and
  // a/f repeat. That makes 10.
  EXPECT_EQ(counts.opponents.size(), 10u);  // a/e and a/f met twice
}

TEST(CountPairings, GameWithoutTwoPlayersASideAddsNothingButTakesItsRoundsPlace) {
  const auto counts =
      countPairings({lineup("R1", {"a", "b"}, {"c", "d"}), lineup("R2", {"x"}, {})});
  // The one-player R2 still takes the latest place, so R1 is one round back and weighs 50. Only
  // a::b and c::d remain.
  EXPECT_EQ(countOf(counts.partners, "a::b"), 50);  // one round back, behind the needed game
  EXPECT_EQ(countOf(counts.partners, "x::x"), 0);
  EXPECT_EQ(counts.partners.size(), 2u);
}

TEST(CountQuartets, CountsTheSameFourHoweverSplitAndSkipsIncompleteGames) {
  const auto counts =
      countQuartets({lineup("R1", {"a", "b"}, {"c", "d"}), lineup("R2", {"d", "a"}, {"b", "c"}),
                     lineup("R3", {"a", "a"}, {"b", "c"}), lineup("R4", {"a"}, {"b", "c"})});
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.at("a::b::c::d"), 2);
}

TEST(QuartetRepeats, ReadsTheCountAndIsInfiniteWithoutAKey) {
  const QuartetCounts counts{{"a::b::c::d", 2}};
  EXPECT_EQ(quartetRepeats({"c", "a", "d", "b"}, counts), 2);
  EXPECT_EQ(quartetRepeats({"a", "b", "c", "e"}, counts), 0);
  // An id given twice forms no key, and the repeat count reads as infinity.
  EXPECT_TRUE(std::isinf(quartetRepeats({"a", "b", "c", "a"}, counts)));
}

}  // namespace
}  // namespace plumora::matching
