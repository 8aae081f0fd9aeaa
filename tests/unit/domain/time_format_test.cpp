/*
 * Tests the time display helpers. Clock times are shown in local time, elapsed times as mm:ss or
 * h:mm:ss, dates are compared in local time, and a game's duration is computed. Missing, zero or
 * impossible times show as dashes. Durations whose subtraction cannot fit in Millis come out unset
 * rather than wrapping.
 */
#include "domain/time_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/players.h"

namespace plumora::domain {
namespace {

// The tests run with TZ=Asia/Seoul (UTC+9, no daylight saving).
constexpr Millis kSeoul1905 = 1'700'042'700'000;  // 2023-11-15 19:05:00 KST

TEST(FormatClock, ShowsLocalTwentyFourHourClock) {
  EXPECT_EQ(formatClock(std::nullopt), "--:--");
  // A time of 0 is treated like no time at all.
  EXPECT_EQ(formatClock(0), "--:--");
  EXPECT_EQ(formatClock(kSeoul1905), "19:05");
  // Seconds are dropped, not rounded: 59,999 ms later still shows 19:05.
  EXPECT_EQ(formatClock(kSeoul1905 + 59'999), "19:05");
  // 19 hours earlier is 00:05 on the same local day.
  EXPECT_EQ(formatClock(kSeoul1905 - 19 * 3'600'000LL), "00:05");
  EXPECT_EQ(formatClockSeconds(std::nullopt), "--:--:--");
  EXPECT_EQ(formatClockSeconds(kSeoul1905 + 7'999), "19:05:07");
}

TEST(FormatElapsed, ShowsMinutesSecondsAndHoursFromOneHour) {
  // Negative durations show 00:00 and partial seconds are dropped. From one hour up the hours are
  // shown unpadded beyond two digits, up to 999:59:59.
  const std::pair<Millis, const char*> cases[] = {
      {-5000, "00:00"},
      {0, "00:00"},
      {999, "00:00"},
      {61'000, "01:01"},
      {3'599'999, "59:59"},
      {3'600'000, "01:00:00"},
      {36'061'000, "10:01:01"},
      {360'000'000, "100:00:00"},
      {3'599'999'999, "999:59:59"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(formatElapsed(ms), text) << ms;
}

TEST(FormatElapsed, ADurationThatCannotBeRealReadsDashes) {
  for (const std::optional<Millis> ms :
       {std::optional<Millis>(), std::optional<Millis>(3'600'000'000),
        std::optional<Millis>(std::numeric_limits<Millis>::max())}) {
    EXPECT_EQ(formatElapsed(ms), "--:--") << ms.value_or(-1);
  }
}

TEST(SameCalendarDay, ComparesLocalDates) {
  // Subtracting 19 h 05 min from 19:05 gives local midnight of the same day.
  const Millis localMidnight = kSeoul1905 - (19 * 3600 + 5 * 60) * 1000LL;
  EXPECT_TRUE(sameCalendarDay(kSeoul1905, localMidnight));
  EXPECT_FALSE(sameCalendarDay(localMidnight, localMidnight - 1));
  // One millisecond before midnight and the first millisecond after the previous midnight fall on
  // the same day.
  EXPECT_TRUE(sameCalendarDay(localMidnight - 1, localMidnight - 86'400'000 + 1));
}

TEST(ElapsedOf, RunsFromStartToEndOrToNow) {
  CourtMatch g = testing::game("g", 1, {testing::man("a"), testing::woman("b")},
                               {testing::man("c"), testing::woman("d")});
  // With no start the duration is 0. With an end, the end is used instead of now.
  EXPECT_EQ(elapsedOf(g, 5000), 0);
  g.startedAt = 1000;
  EXPECT_EQ(elapsedOf(g, 5000), 4000);
  g.endedAt = 3000;
  EXPECT_EQ(elapsedOf(g, 5000), 2000);
}

TEST(ElapsedOf, StoredTimesTooFarApartGiveNoDuration) {
  constexpr Millis kLeast = std::numeric_limits<Millis>::min();
  constexpr Millis kMost = std::numeric_limits<Millis>::max();
  CourtMatch g = testing::game("g", 1, {testing::man("a"), testing::woman("b")},
                               {testing::man("c"), testing::woman("d")});
  struct Case {
    std::optional<Millis> startedAt;
    std::optional<Millis> endedAt;
    Millis now;
    std::optional<Millis> elapsed;
  };
  // The extreme starts and ends overflow when subtracted, so they give no duration. kLeast+1 to -1
  // just fits as kMost-1. Each duration that is computed still exceeds 1000 hours, so every case
  // formats as dashes.
  const Case cases[] = {
      {kLeast, std::nullopt, kSeoul1905, std::nullopt},
      {kLeast, kMost, kSeoul1905, std::nullopt},
      {kMost, kLeast, kSeoul1905, std::nullopt},
      {kLeast + 1, -1, kSeoul1905, kMost - 1},
      {-1'000'000'000'000'000, std::nullopt, kSeoul1905, kSeoul1905 + 1'000'000'000'000'000},
  };
  for (const auto& c : cases) {
    g.startedAt = c.startedAt;
    g.endedAt = c.endedAt;
    EXPECT_EQ(elapsedOf(g, c.now), c.elapsed) << *c.startedAt;
    EXPECT_EQ(formatElapsed(elapsedOf(g, c.now)), "--:--") << *c.startedAt;
  }
}

}  // namespace
}  // namespace plumora::domain
