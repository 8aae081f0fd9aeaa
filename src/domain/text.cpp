/*
 * Character-level helpers for UTF-8 text: decode reads one code point at a time and the other
 * functions walk the bytes with it, while lowerCased hands the text to ICU. A malformed byte
 * decodes as U+FFFD with length 1, so each step advances and each bad byte counts as one
 * character.
 */
#include "domain/text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace plumora::domain {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One character from the front of `text`; `length` is how many bytes it took.
char32_t decode(std::string_view text, std::size_t& length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // Callers pass non-empty text, since the first byte is read unconditionally.
  const unsigned char lead = byte(0);
  std::size_t expected = 0;
  char32_t value = 0;
  // An ASCII byte stands for itself.
  if (lead < 0x80) {
    length = 1;
    return lead;
  }
  // The lead byte's high bits give the sequence length and its low bits begin the value: C3 A9
  // gives (0x03 << 6) | 0x29 = 0xE9.
  if ((lead & 0xE0) == 0xC0) {
    expected = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    expected = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    expected = 4;
    value = lead & 0x07;
  }
  length = 1;
  // An unknown lead byte, a stray continuation byte or a sequence cut short by the end of the text
  // yields the replacement character and consumes only the lead byte.
  if (expected == 0 || text.size() < expected) return kReplacement;
  for (std::size_t i = 1; i < expected; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return kReplacement;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  length = expected;
  return value;
}

}  // namespace

bool isWhiteSpace(char32_t c) {
  switch (c) {
    case U'\t':
    case U'\n':
    case 0x0B:
    case 0x0C:
    case U'\r':
    case U' ':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    // Also covers U+2000 to U+200A, the run of typographic spaces.
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> characters;
  while (!text.empty()) {
    std::size_t length = 0;
    characters.push_back(decode(text, length));
    text.remove_prefix(length);
  }
  return characters;
}

std::size_t characterCount(std::string_view text) { return codePoints(text).size(); }

std::string firstCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  // Stops at `count` characters or at the end of the text, whichever comes first, and never splits
  // a multi-byte character.
  for (std::size_t taken = 0; taken < count && end < text.size(); ++taken) {
    std::size_t length = 0;
    decode(text.substr(end), length);
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = 0;
    if (!isWhiteSpace(decode(text.substr(begin), length))) break;
    begin += length;
  }
  std::size_t end = begin;
  // end tracks the byte just after the last non-space character, so trailing spaces are dropped;
  // an all-space text leaves begin at the end and gives an empty result.
  for (std::size_t at = begin; at < text.size();) {
    std::size_t length = 0;
    const bool space = isWhiteSpace(decode(text.substr(at), length));
    at += length;
    if (!space) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string lowerCased(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // The root locale gives lower casing that does not depend on a language.
  unicode.toLower(icu::Locale::getRoot());
  std::string lower;
  unicode.toUTF8String(lower);
  return lower;
}

}  // namespace plumora::domain
