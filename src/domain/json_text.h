#pragma once

#include <string>
#include <string_view>

#include "domain/json_codec.h"

namespace plumora::domain {

// The compact JSON text of a value, byte for byte what Json::dump() writes for text
// that is valid UTF-8 (members in their order, non-ASCII characters as they are), but
// copying the runs of a string that need no escape at once: large texts (the pages'
// regions, a roster of hundreds) are written many times faster.
std::string writeJsonText(const Json& value);

// Appends one text as a JSON string, as writeJsonText writes it; malformed UTF-8 is
// written with replacement characters, as the library writes it.
void appendJsonString(const std::string& text, std::string& out);
// Appends a part of a text, cut at a character's start, as it stands inside the JSON
// string of the whole text (escaped, without the quotes); false when it is not
// well-formed UTF-8, in which case `out` holds some of it and the whole text has to be
// written by appendJsonString.
bool appendJsonStringPart(std::string_view text, std::string& out);

}  // namespace plumora::domain
