/*
 * Pins priorityScore to worked values. Each game adds 100, and each minute of wait subtracts 0.75,
 * counting at most 120 minutes. Each rest subtracts 45, for at most two, and two rests subtract
 * 10000 more. The tie-breaker is added last.
 */
#include "matching/priority.h"

#include <gtest/gtest.h>

namespace plumora::matching {
namespace {

TEST(PriorityScore, FollowsTheStatedForm) {
  struct Case {
    const char* what;
    FairnessStats stats;
    double score;
  };
  const Case cases[] = {
      {"games, plan, run and wait", {2, 1, 1, 0, 30, {}}, 312.5},
      {"two rests jump ahead", {5, 0, 0, 2, 0, {}}, -10000 + 500 - 90},
      {"three rests weigh as two", {5, 0, 0, 3, 0, {}}, -10000 + 500 - 90},
      {"one rest is no protection", {0, 0, 0, 1, 0, {}}, -45},
      {"wait counts up to 120 minutes", {0, 0, 0, 0, 200, {}}, -90},
      {"negative wait counts as none", {1, 0, 0, 0, -30, {}}, 100},
      {"fractional wait", {0, 0, 0, 0, 0.5, {}}, -0.375},
      {"tie-breaker is added", {1, 0, 0, 0, 0, 0.25}, 100.25},
  };
  for (const auto& c : cases) EXPECT_EQ(priorityScore(c.stats), c.score) << c.what;
}

}  // namespace
}  // namespace plumora::matching
