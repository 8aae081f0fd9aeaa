/*
 * Tests the text helpers. It checks trimming of Unicode white space, lower-casing without a
 * language, and counting and cutting by characters rather than bytes. It also checks that
 * writeJsonText matches the library's compact dump, replacing invalid UTF-8 instead of failing.
 */
#include "domain/text.h"

#include <gtest/gtest.h>

#include "domain/json_text.h"

namespace plumora::domain {
namespace {

TEST(Text, TrimsWhiteSpaceAsAPageDoes) {
  EXPECT_EQ(trimmed("  김민준 \t"), "김민준");
  // U+3000 and U+00A0 count as white space, but the space inside the name is kept.
  EXPECT_EQ(trimmed("\u3000이서준\u00a0"), "이서준") << "ideographic and no-break spaces";
  EXPECT_EQ(trimmed("박 도윤"), "박 도윤");
  EXPECT_EQ(trimmed(" \n "), "");
}

TEST(Text, LowerCasesWithoutALanguage) {
  EXPECT_EQ(lowerCased("KIM Ámbar"), "kim ámbar");
  EXPECT_EQ(lowerCased("김민준"), "김민준");
}

TEST(Text, CountsAndCutsCharactersNotBytes) {
  EXPECT_EQ(characterCount("가나다abc"), 6u);
  EXPECT_EQ(firstCharacters("가나다라마", 2), "가나");
  EXPECT_EQ(firstCharacters("ab", 5), "ab");
  // The emoji is four bytes in UTF-8 but still counts as one character.
  EXPECT_EQ(firstCharacters("🏸x", 1), "🏸");
}

TEST(JsonText, WritesWhatTheLibraryWritesForValidText) {
  const Json value = {{"html", "<p class=\"a\">김민준 \\ \n\t\u0001 🏸</p>"},
                      {"list", {1, 2.5, -3, true, nullptr, "x"}},
                      {"nested", {{"b", Json::array()}, {"a", Json::object()}}}};
  // The reference is a compact dump with no indent and with non-ASCII text left unescaped.
  EXPECT_EQ(writeJsonText(value), value.dump(-1, ' ', false));
}

TEST(JsonText, MalformedTextIsWrittenWithReplacementCharacters) {
  const Json value = std::string("ok \xff\xfe end");
  // Invalid bytes become replacement characters, so the written text still parses as JSON.
  EXPECT_EQ(writeJsonText(value), value.dump(-1, ' ', false, Json::error_handler_t::replace));
  EXPECT_TRUE(parseJson(writeJsonText(value)).has_value());
}

}  // namespace
}  // namespace plumora::domain
