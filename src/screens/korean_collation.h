#pragma once

#include <string>
#include <string_view>

namespace plumora::screens {

// A key that orders names as the Korean locale's collation does: comparing two keys
// as byte strings compares the names. Computed once per name, so sorting a long list
// costs one collation pass per entry rather than one per comparison.
std::string koreanSortKey(std::string_view text);

}  // namespace plumora::screens
