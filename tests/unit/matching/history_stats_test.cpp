#include "matching/history_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CompletedGame;
using domain::Participant;
using testing::completed;
using testing::kMinute;
using testing::man;

constexpr domain::Millis kStart = 1'700'000'000'000;

Participant joined(std::string id, domain::Millis joinedAt, domain::Millis availableSince) {
  Participant p = man(std::move(id));
  p.joinedAt = joinedAt;
  p.availableSince = availableSince;
  return p;
}

domain::CourtSettings settings() {
  domain::CourtSettings s;
  s.count = 1;
  s.numbers = {1};
  s.sessionStartedAt = kStart;
  return s;
}

class EveningHistory : public ::testing::Test {
 protected:
  const Participant a = joined("a", kStart, kStart);
  const Participant b = joined("b", kStart, kStart);
  const Participant late = joined("late", kStart + 50 * kMinute, kStart + 50 * kMinute);
  // Played R1, went resting, available again after R2 finished.
  const Participant back = joined("back", kStart, kStart + 45 * kMinute);
  const std::vector<Participant> roster{a, b, late, back};
  const std::vector<CompletedGame> history{
      completed("R3", kStart + 60 * kMinute, {a, man("c")}, {man("e"), man("f")}),
      completed("Y", kStart - 24 * 60 * kMinute, {a, b}, {man("c"), man("d")}),
      completed("R1", kStart + 20 * kMinute, {a, b}, {back, man("d")}),
      completed("R2", kStart + 40 * kMinute, {a, man("e")}, {man("f"), man("g")}),
  };
  const domain::Millis now = kStart + 75 * kMinute;

  HistoryStats statsOf(const std::string& id) const {
    return historyStats(id, roster, history, settings(), now);
  }
};

TEST_F(EveningHistory, TodayLeavesOutEarlierEveningsAndRoundsFollowCompletion) {
  EXPECT_EQ(todayGames(history, settings()).size(), 3u);
  EXPECT_EQ(todayGames(history, std::nullopt).size(), 4u);
  EXPECT_EQ(roundOrder(history, settings()), (std::vector<std::string>{"R1", "R2", "R3"}));
}

TEST_F(EveningHistory, CountsGamesRestsRunsAndWait) {
  struct Case {
    const char* id;
    HistoryStats stats;
  };
  const Case cases[] = {
      // Played every round today; waits since the last game ended.
      {"a", {3, 0, 3, 0, 15}},
      {"b", {1, 2, 0, 2, 55}},
      // Registered after R2 finished: only R3 counts as a rest.
      {"late", {0, 1, 0, 1, 25}},
      // Back from resting after R2: runs count only rounds finished since.
      {"back", {1, 2, 0, 1, 30}},
      // Not on the roster: joined at 0, so every round is a rest.
      {"stranger", {0, 3, 0, 3, 75}},
  };
  for (const auto& c : cases) EXPECT_EQ(statsOf(c.id), c.stats) << c.id;
}

TEST_F(EveningHistory, WaitNeverGoesNegative) {
  EXPECT_EQ(historyStats("a", roster, history, settings(), kStart).waitMinutes, 0);
}

TEST(HistoryStatsStoredTimes, TimesTooFarApartToSubtractCountAsNoDurationAndNoWait) {
  constexpr domain::Millis kLeast = std::numeric_limits<domain::Millis>::min();
  constexpr domain::Millis kMost = std::numeric_limits<domain::Millis>::max();
  CompletedGame broken = completed("R1", kStart, {man("a"), man("b")}, {man("c"), man("d")});
  broken.startedAt = kLeast;
  broken.endedAt = kMost;
  const CompletedGame twelve =
      completed("R2", kStart, {man("a"), man("b")}, {man("c"), man("d")}, 12 * kMinute);
  EXPECT_EQ(typicalGameMs({broken, twelve}), 12 * kMinute);

  domain::CourtSettings ancientEvening = settings();
  ancientEvening.sessionStartedAt = kLeast;
  const Participant ancient = joined("ancient", kLeast, kLeast);
  EXPECT_EQ(historyStats("ancient", {ancient}, {}, ancientEvening, kStart).waitMinutes, 0);
}

TEST(HistoryStatsRounds, ARoundFinishesWithItsLastGameAndSitsWhereItsFirstFinished) {
  const Participant a = joined("a", kStart, kStart);
  const Participant late = joined("late", kStart + 30 * kMinute, kStart + 30 * kMinute);
  const std::vector<CompletedGame> history{
      completed("R1", kStart + 10 * kMinute, {man("x"), man("y")}, {man("z"), man("w")}),
      completed("R2", kStart + 20 * kMinute, {a, man("y")}, {man("z"), man("w")}),
      // R1's second court ends last, so R1 finishes after `late` joined.
      completed("R1", kStart + 40 * kMinute, {a, man("q")}, {man("r"), man("s")}),
  };
  EXPECT_EQ(roundOrder(history, settings()), (std::vector<std::string>{"R1", "R2"}));
  const auto stats = historyStats("late", {a, late}, history, settings(), kStart + 45 * kMinute);
  EXPECT_EQ(stats.rests, 1);
  // a is in the last round (R2) and in R1 through its second game.
  EXPECT_EQ(historyStats("a", {a, late}, history, settings(), kStart + 45 * kMinute).consecutive,
            2);
}

TEST(TypicalGameMs, IsTheUpperMedianOfGamesFromThreeToSixtyMinutes) {
  struct Case {
    const char* what;
    std::vector<int> minutes;
    domain::Millis typical;
  };
  const Case cases[] = {
      {"no games", {}, 900000},
      {"only too short and too long", {2, 90}, 900000},
      {"even count takes the upper middle", {40, 10, 30, 20}, 30 * kMinute},
      {"outliers are ignored", {10, 20, 30, 40, 2, 90}, 30 * kMinute},
      {"bounds are included", {3, 60, 60}, 60 * kMinute},
      {"odd count", {12, 18, 15}, 15 * kMinute},
  };
  for (const auto& c : cases) {
    std::vector<CompletedGame> history;
    for (const int m : c.minutes) {
      history.push_back(
          completed("R", kStart, {man("a"), man("b")}, {man("c"), man("d")}, m * kMinute));
    }
    EXPECT_EQ(typicalGameMs(history), c.typical) << c.what;
  }
}

}  // namespace
}  // namespace plumora::matching
