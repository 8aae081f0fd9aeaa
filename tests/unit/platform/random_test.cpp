/*
 * Tests the random sources: Mulberry32 against reference outputs, fractions as the 32-bit word
 * over 2^32, CounterRandom as SplitMix64 with 53-bit fractions, peek and skip agreeing with draws
 * one by one, and the OS source giving varying words.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace plumora::platform {
namespace {

TEST(Mulberry32, SeedOneGivesThePublishedSequence) {
  // The first ten outputs of the reference Mulberry32 for seed 1
  // (the first is 0.6270739405881613 as a fraction).
  const std::uint32_t expected[] = {2693262067u, 11749833u,   2265367787u, 4213581821u,
                                    4159151403u, 1207330352u, 2632122864u, 3095568220u,
                                    1828783984u, 4272732017u};
  Mulberry32 generator(1);
  for (std::uint32_t value : expected) {
    EXPECT_EQ(generator.nextUint32(), value);
  }
}

TEST(Mulberry32, FractionIsTheWordOver2To32) {
  Mulberry32 words(42);
  Mulberry32 fractions(42);
  for (int i = 0; i < 100; ++i) {
    const double fraction = fractions.next();
    // Exact equality holds because a 32-bit word divided by 2^32 is exact in a double and stays
    // below 1.
    EXPECT_EQ(fraction, words.nextUint32() / 4294967296.0);
    EXPECT_GE(fraction, 0.0);
    EXPECT_LT(fraction, 1.0);
  }
}

TEST(Mulberry32, SeedIsTakenAsUnsigned32Bit) {
  // Casting -1 to an unsigned 32-bit value gives 4294967295, so both seeds must give the same
  // first draw.
  Mulberry32 fromNegative(static_cast<std::uint32_t>(-1));
  Mulberry32 fromMax(4294967295u);
  EXPECT_EQ(fromNegative.next(), fromMax.next());
}

TEST(DefaultRandom, StaysInUnitInterval) {
  DefaultRandom random(7);
  for (int i = 0; i < 10000; ++i) {
    const double value = random.next();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
  }
}

// Reading ahead and jumping must land exactly where drawing one by one does: the
// court search relies on it to step over draws it does not need.
TEST(SeekableRandom, PeekAndSkipAgreeWithDrawingInOrder) {
  // Takes a factory so both generators run the same script from two fresh copies each.
  const auto check = [](auto make) {
    auto reader = make();
    auto drawer = make();
    for (int round = 0; round < 50; ++round) {
      // The base offset cycles through 0, 1 and 2.
      const std::uint64_t base = static_cast<std::uint64_t>(round % 3);
      // Offsets may repeat and come out of order, and the last one grows with the round.
      const std::vector<std::uint32_t> ahead{0, 7, 3, 3, static_cast<std::uint32_t>(round)};
      std::vector<double> peeked(ahead.size());
      // Fills peeked[i] with the draw at position base + ahead[i] and leaves reader where it was.
      reader.peek(base, ahead, peeked);
      std::vector<double> drawn;
      // Draws through position base + 7 + round, which covers the largest offset, whether 7 or
      // round.
      for (std::uint32_t i = 0; i <= base + 7 + static_cast<std::uint32_t>(round); ++i) {
        drawn.push_back(drawer.next());
      }
      for (std::size_t i = 0; i < ahead.size(); ++i) EXPECT_EQ(peeked[i], drawn[base + ahead[i]]);
      // Skipping as many draws as drawer made puts reader level with it again.
      reader.skip(drawn.size());
      EXPECT_EQ(reader.next(), drawer.next());
    }
  };
  check([] { return Mulberry32(12345); });
  check([] { return CounterRandom(12345); });
}

TEST(CounterRandom, IsSplitMix64) {
  // The reference SplitMix64 from seed 0 starts 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4.
  CounterRandom random(0);
  // The top 53 bits of the 64-bit output are scaled by 2^-53 to give a fraction in [0, 1).
  EXPECT_EQ(random.next(), static_cast<double>(0xe220a8397b1dcdafULL >> 11) * 0x1.0p-53);
  EXPECT_EQ(random.next(), static_cast<double>(0x6e789e6aa1b965f4ULL >> 11) * 0x1.0p-53);
}

TEST(SeekableRandom, SkippingAWholePeriodOfMulberry32ComesBackToTheSamePlace) {
  Mulberry32 jumped(9);
  Mulberry32 stayed(9);
  // Skipping 2^32 draws must be the same as skipping none.
  jumped.skip(std::uint64_t{1} << 32);
  EXPECT_EQ(jumped.next(), stayed.next());
  // 3·2^32 + 2 must match skipping just 2.
  jumped.skip((std::uint64_t{3} << 32) + 2);
  stayed.skip(2);
  EXPECT_EQ(jumped.next(), stayed.next());
}

TEST(OsCryptoRandom, GivesVaryingWords) {
  OsCryptoRandom random;
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 16; ++i) seen.insert(random.nextUint32());
  // Sixteen words must not all be the same.
  EXPECT_GT(seen.size(), 1u);
}

}  // namespace
}  // namespace plumora::platform
