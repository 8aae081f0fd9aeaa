#pragma once

#include <string>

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

}  // namespace plumora::domain
