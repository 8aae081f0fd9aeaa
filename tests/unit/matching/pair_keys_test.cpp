#include "matching/pair_keys.h"

#include <gtest/gtest.h>

namespace plumora::matching {
namespace {

TEST(PairKey, JoinsBothIdsInCodeUnitOrderWhicheverComesFirst) {
  EXPECT_EQ(pairKey("b", "a"), "a::b");
  EXPECT_EQ(pairKey("a", "b"), "a::b");
  EXPECT_EQ(pairKey("p-10", "p-9"), "p-10::p-9");  // text order, not numeric
}

TEST(CodeUnitOrder, FollowsUtf16CodeUnitsNotBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  const Case cases[] = {
      {"a", "b", true},
      {"b", "a", false},
      {"a", "a", false},
      {"a", "ab", true},
      {"Z", "a", true},
      {"가", "나", true},
      // U+1F600 is the surrogate pair D83D DE00 and sorts before U+FF21 in UTF-16,
      // although its UTF-8 bytes (F0 ...) sort after those of U+FF21 (EF ...).
      {"\U0001F600", "\uFF21", true},
      {"\uFF21", "\U0001F600", false},
      {"x\U0001F600", "x\uE000", true},
      // Below U+E000 the orders agree.
      {"\uD7FF", "\U0001F600", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeUnitLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

TEST(QuartetKey, ExistsOnlyForFourDistinctIds) {
  EXPECT_EQ(quartetKey({"d", "b", "c", "a"}), "a::b::c::d");
  EXPECT_EQ(quartetKey({"a", "b", "a", "c"}), std::nullopt);
  EXPECT_EQ(quartetKey({"a", "b", "c"}), std::nullopt);
  EXPECT_EQ(quartetKey({"a", "b", "c", "d", "e"}), std::nullopt);
}

}  // namespace
}  // namespace plumora::matching
