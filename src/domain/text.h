#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::domain {

// Texts typed by people, as the page's own string functions would treat them. All
// take and give UTF-8; a byte that is not UTF-8 counts as one character.

// White space as a page script knows it: ASCII spaces and line breaks, no-break and
// ideographic spaces, the byte-order mark.
bool isWhiteSpace(char32_t character);
std::string trimmed(std::string_view text);
// Lower case without regard to a language (as a page's toLowerCase).
std::string lowerCased(std::string_view text);
// The characters (code points) of a text.
std::vector<char32_t> codePoints(std::string_view text);
std::size_t characterCount(std::string_view text);
// The first `count` characters.
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace plumora::domain
