/*
 * Checks how ids are built from a prefix, a millisecond time and base-36 digits taken from the
 * fractional part of a random number. It also checks that the number of those digits is capped.
 */
#include "domain/ids.h"

#include <gtest/gtest.h>

#include <regex>

namespace plumora::domain {
namespace {

// Returns the same value on every call, so the random part of an id can be predicted exactly.
class FixedRandom final : public platform::Random {
 public:
  explicit FixedRandom(double value) : value_(value) {}
  double next() override { return value_; }

 private:
  double value_;
};

TEST(MakeId, JoinsPrefixTimeAndSixBase36Characters) {
  platform::Mulberry32 random(3);
  const std::regex shape("round-1700000000000-[0-9a-z]{1,6}");
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(std::regex_match(makeId("round", 1'700'000'000'000, random), shape));
  }
  // A prefix that already contains dashes and digits is copied unchanged in front of the time.
  EXPECT_EQ(makeId("empty-court-3", 5, random).rfind("empty-court-3-5-", 0), 0u);
}

// 0.5 is 18/36, so it yields the single digit i. A fraction of 0.0 yields no digits at all, and
// the id then ends in its dash.
TEST(MakeId, ShortFractionsGiveFewerCharacters) {
  FixedRandom half(0.5);  // 0.i in base 36
  EXPECT_EQ(makeId("history", 12, half), "history-12-i");
  FixedRandom zero(0.0);
  EXPECT_EQ(makeId("profile", 12, zero), "profile-12-");
}

TEST(Base36Fraction, WritesDigitsAfterThePoint) {
  EXPECT_EQ(base36Fraction(0.5, 6), "i");
  // 1/36 + 2/1296 has first digit 1 and second digit 2. Nothing remains after that, so the digit
  // loop stops early.
  EXPECT_EQ(base36Fraction(1.0 / 36 + 2.0 / 1296, 6), "12");
  EXPECT_EQ(base36Fraction(35.0 / 36, 6), "z");
  // What a JavaScript engine prints for (0.123456789).toString(36).
  EXPECT_EQ(base36Fraction(0.123456789, 64), "4fzzzxjylrx");
  // A cap of 6 keeps the first six of the eleven digits as they are, with no rounding of the last
  // one.
  EXPECT_EQ(base36Fraction(0.123456789, 6), "4fzzzx");
}

// Registration ids are just time-dash-digits, and they allow up to twelve fraction digits instead
// of six.
TEST(MakeRegistrationId, HasNoPrefixAndEveryFractionDigit) {
  platform::Mulberry32 random(9);
  const std::string id = makeRegistrationId(1'700'000'000'000, random);
  EXPECT_TRUE(std::regex_match(id, std::regex("1700000000000-[0-9a-z]{1,12}"))) << id;
}

TEST(GameIdForCourt, AppendsTheCourt) {
  EXPECT_EQ(gameIdForCourt("round-1-abc", 7), "round-1-abc-court-7");
}

}  // namespace
}  // namespace plumora::domain
