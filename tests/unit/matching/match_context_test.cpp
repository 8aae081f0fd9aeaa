/*
 * Tests the helpers that turn history and planned games into matching inputs. Schedule stats are
 * read per player over planned rounds. Pair and quartet counts are built from a HistoryIndex plus
 * the games on court. The priority formula combines games, runs and waiting time. Times are
 * minutes counted from a fixed session start.
 */
#include "matching/match_context.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "matching/schedule_stats.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Participant;
using testing::completed;
using testing::game;
using testing::kMinute;
using testing::man;

// A fixed session start in milliseconds; every time in the tests is an offset from it.
constexpr domain::Millis kStart = 1'700'000'000'000;

// Builds a game with id "<round>-court-<n>" and sets its roundId, so courts of the same round
// group together.
CourtMatch planned(std::string round, int court, std::vector<Participant> a,
                   std::vector<Participant> b) {
  CourtMatch g = game(round + "-court-" + std::to_string(court), court, std::move(a), std::move(b));
  g.roundId = std::move(round);
  return g;
}

TEST(ScheduleStats, CountsRoundsAndTrailingRunsSkippingFreeCourts) {
  const Participant a = man("a");
  const std::vector<CourtMatch> games{
      planned("P1", 1, {a, man("b")}, {man("c"), man("d")}),
      planned("P2", 1, {man("b"), man("c")}, {man("d"), man("e")}),
      domain::freeCourt("free", 2),
      planned("P3", 1, {a, man("c")}, {man("d"), man("e")}),
      planned("P3", 2, {man("f"), man("g")}, {man("h"), man("i")}),
  };
  // "a" plays P1, sits out P2 and plays P3: 2 rounds, a trailing play run of 1, no trailing rest.
  // "b" plays P1 and P2 and sits out P3, giving a trailing rest run of 1. The free court never
  // counts as a round.
  EXPECT_EQ(scheduleStats(games, "a"), (ScheduleStats{true, 2, 1, 0}));
  EXPECT_EQ(scheduleStats(games, "b"), (ScheduleStats{true, 2, 0, 1}));
  EXPECT_EQ(scheduleStats(games, "f"), (ScheduleStats{true, 1, 1, 0}));
  // With only free courts, the player appears nowhere and every count is zero.
  EXPECT_EQ(scheduleStats({domain::freeCourt("free", 1)}, "a"), (ScheduleStats{false, 0, 0, 0}));
}

class MatchingCall : public ::testing::Test {
 protected:
  // Session start, joining and availability all equal kStart, so waiting time is measured from the
  // session start.
  MatchingCall() {
    settings->sessionStartedAt = kStart;
    for (auto* p : {&a, &b, &c, &d, &e}) {
      p->joinedAt = kStart;
      p->availableSince = kStart;
    }
  }

  Participant a = man("a"), b = man("b"), c = man("c"), d = man("d"), e = man("e");
  std::optional<domain::CourtSettings> settings = domain::CourtSettings{};
};

TEST_F(MatchingCall, AnEndedGameStillOnCourtCountsTwiceForPairsAndOnceForFours) {
  const auto history = std::vector{completed("R1", kStart + 20 * kMinute, {a, b}, {c, d})};
  CourtMatch onCourt = planned("R1", 1, {a, b}, {c, d});
  onCourt.id = history[0].matchId;
  onCourt.endedAt = kStart + 20 * kMinute;
  const HistoryIndex index(history, settings);
  const std::vector<CourtMatch> context{onCourt, domain::freeCourt("free", 2)};

  // The finished game is counted once from history and again as the on-court game with the same
  // id. Each counts at the latest-round weight of 100, so partners reach 200, while the quartet is
  // counted once.
  EXPECT_EQ(countOf(matchPairCounts(index, context).partners, "a::b"), 200);
  EXPECT_EQ(matchQuartetCounts(index, context).at("a::b::c::d"), 1);
}

TEST_F(MatchingCall, NeededGameWithOnePlayerAddsNothingToTheCounts) {
  // A game needing adjustment with only one player forms no pairs or quartets.
  CourtMatch needed = planned("Q", 1, {a}, {});
  needed.adjustmentStatus = domain::AdjustmentStatus::Needed;
  const HistoryIndex index({}, settings);
  const auto pairs = matchPairCounts(index, {needed});
  EXPECT_TRUE(pairs.partners.empty());
  EXPECT_TRUE(pairs.opponents.empty());
  EXPECT_TRUE(matchQuartetCounts(index, {needed}).empty());
}

TEST_F(MatchingCall, PlannedRoundsSetTheRunsAndEachPlannedRestAddsATypicalGameOfWaiting) {
  // Three 20-minute games today: the typical game is 20 minutes.
  const std::vector<domain::CompletedGame> history{
      completed("R1", kStart + 20 * kMinute, {a, b}, {c, d}, 20 * kMinute),
      completed("R2", kStart + 40 * kMinute, {a, b}, {c, d}, 20 * kMinute),
      completed("R3", kStart + 60 * kMinute, {a, c}, {b, d}, 20 * kMinute),
  };
  const std::vector<Participant> roster{a, b, c, d, e};
  const HistoryIndex index(history, settings);
  const domain::Millis now = kStart + 70 * kMinute;
  const std::vector<CourtMatch> plan{planned("P1", 1, {a, b}, {c, d}),
                                     planned("P2", 1, {a, b}, {c, e})};

  // a: 3 games, 2 planned rounds, run of 2 from the plan, waited 10 minutes.
  const auto forA = matchingPriority(a, roster, index, plan, now);
  // Priority is (games + planned rounds) × 100 + play run × 35 − minutes waited × 0.75. For "a":
  // 500 + 70 − 7.5. The wait is 70 − 60 = 10 minutes.
  EXPECT_EQ(forA.priority, (3 + 2) * 100 + 2 * 35 - 10 * 0.75);
  EXPECT_EQ(forA.opportunityCount, 5);
  // e: never played, sits out P1 and plays P2: no rest run.
  const auto forE = matchingPriority(e, roster, index, plan, now);
  // "e" has no games and one planned round (100). Its trailing play run of 1 adds 35, and it has
  // waited all 70 minutes, subtracting 52.5.
  EXPECT_EQ(forE.priority, 100 + 35 - 70 * 0.75);
  // d plays P1 but not P2: one planned rest adds 20 minutes to 10 waited.
  const auto forD = matchingPriority(d, roster, index, plan, now, 0.5);
  // For "d", a trailing rest run of 1 gives −45 here. Its wait is 10 minutes plus a typical
  // 20-minute game for the rest, subtracting 22.5. The last argument, 0.5, is added as is.
  EXPECT_EQ(forD.priority, (3 + 1) * 100 - 45 - 30 * 0.75 + 0.5);
  // Without a plan the runs come from the history: a played R1 to R3.
  EXPECT_EQ(matchingPriority(a, roster, index, {}, now).priority, 300 + 3 * 35 - 10 * 0.75);
}

}  // namespace
}  // namespace plumora::matching
