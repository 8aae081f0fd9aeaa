#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::matching {

// Ascending UTF-16 code-unit order of two UTF-8 texts, the order the keys were
// first defined in. It differs from byte order only where a character above
// U+FFFF meets one from U+E000 to U+FFFF.
bool codeUnitLess(std::string_view a, std::string_view b);

// The two ids in code-unit order joined by "::"; the same whichever comes first.
std::string pairKey(std::string_view a, std::string_view b);

// Four distinct ids in code-unit order joined by "::"; none for any other group.
std::optional<std::string> quartetKey(const std::vector<std::string>& ids);

}  // namespace plumora::matching
