/*
 * Checks readCourtSettings, which turns stored JSON into today's court settings. It refuses input
 * whose count and numbers disagree or are out of range. It repairs the optional fields, using a
 * clock and a seeded random source for a missing session id. Settings written by toJson read back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "domain/repair.h"
#include "support/players.h"

namespace plumora::domain {
namespace {

using plumora::testing::fixed_time::kNow;

// Each call seeds Mulberry32 with 1 and uses the fixed time, so repaired ids are repeatable; text
// that does not parse reads as nothing.
std::optional<CourtSettings> read(const char* text) {
  platform::Mulberry32 random(1);
  const auto json = parseJson(text);
  return json ? readCourtSettings(*json, kNow, random) : std::nullopt;
}

TEST(ReadCourtSettings, RefusesWhatCannotBeTodaysCourts) {
  // count must be a positive whole JSON number, and numbers an array of exactly count integers;
  // strings, fractions and a missing count all fail.
  for (const char* text : {
           R"(null)",
           R"([])",
           R"({"numbers":[1]})",
           R"({"count":0,"numbers":[]})",
           R"({"count":-1,"numbers":[]})",
           R"({"count":1.5,"numbers":[1]})",
           R"({"count":"2","numbers":[1,2]})",
           R"({"count":2,"numbers":[1]})",
           R"({"count":2,"numbers":[1,2,3]})",
           R"({"count":2,"numbers":"1,2"})",
           R"({"count":2,"numbers":[1,"2"]})",
       }) {
    EXPECT_FALSE(read(text)) << text;
  }
}

Json courtsNumbered(int count) {
  Json numbers = Json::array();
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return Json{{"count", count}, {"numbers", numbers}};
}

TEST(ReadCourtSettings, RefusesMoreThanTwentyCourts) {
  platform::Mulberry32 random(1);
  for (const int count : {21, 1000, 5000}) {
    EXPECT_FALSE(readCourtSettings(courtsNumbered(count), kNow, random)) << count;
  }
  // Twenty is the largest count accepted.
  const auto twenty = readCourtSettings(courtsNumbered(20), kNow, random);
  ASSERT_TRUE(twenty);
  EXPECT_EQ(twenty->numbers.size(), 20u);
}

TEST(ReadCourtSettings, KeepsOrderAndRepairsTheRest) {
  const auto settings = read(R"({"count":3,"numbers":[7,3,5],"shuttleMode":"personal",
                                  "sessionStartedAt":123,"sessionId":"session-1-abc"})");
  ASSERT_TRUE(settings);
  // Numbers keep their given order and are not sorted.
  EXPECT_EQ(*settings, (CourtSettings{3, {7, 3, 5}, ShuttleMode::Personal, 123, "session-1-abc"}));

  const auto repaired = read(R"({"count":2,"numbers":[1,2],"shuttleMode":"PERSONAL"})");
  ASSERT_TRUE(repaired);
  // Shuttle mode is matched case-sensitively, and an unknown value becomes Collect.
  EXPECT_EQ(repaired->shuttleMode, ShuttleMode::Collect);
  EXPECT_EQ(repaired->sessionStartedAt, 0);
  // rfind at position 0 tests a prefix: the repaired id starts with legacy-session- and the fixed
  // clock value, followed by a random part.
  EXPECT_EQ(repaired->sessionId.rfind("legacy-session-1700000000000-", 0), 0u);

  const auto emptyId = read(R"({"count":1,"numbers":[4],"sessionId":""})");
  ASSERT_TRUE(emptyId);
  // An empty session id is repaired like a missing one.
  EXPECT_EQ(emptyId->sessionId.rfind("legacy-session-", 0), 0u);
}

TEST(ReadCourtSettings, RoundTripsWrittenSettings) {
  const CourtSettings settings{2, {2, 1}, ShuttleMode::Collect, 99, "session-9-x"};
  platform::Mulberry32 random(1);
  // toJson writes a form that readCourtSettings accepts unchanged.
  EXPECT_EQ(readCourtSettings(toJson(settings), kNow, random), settings);
}

}  // namespace
}  // namespace plumora::domain
