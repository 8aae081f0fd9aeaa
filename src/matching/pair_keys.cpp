#include "matching/pair_keys.h"

#include <algorithm>

namespace plumora::matching {
namespace {

constexpr std::string_view kSeparator = "::";

bool startsSupplementary(unsigned char byte) { return byte >= 0xF0; }
// Lead bytes of U+E000..U+FFFF, which sort after surrogate pairs in UTF-16.
bool startsHighBmp(unsigned char byte) { return byte == 0xEE || byte == 0xEF; }

}  // namespace

bool codeUnitLess(std::string_view a, std::string_view b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ib == b.end()) return false;
  if (ia == a.end()) return true;
  // Bytes before the mismatch are equal, so either both are inside the same
  // character (same lead byte, byte order is right) or both are lead bytes.
  const auto x = static_cast<unsigned char>(*ia);
  const auto y = static_cast<unsigned char>(*ib);
  if (startsSupplementary(x) && startsHighBmp(y)) return true;
  if (startsSupplementary(y) && startsHighBmp(x)) return false;
  return x < y;
}

std::string pairKey(std::string_view a, std::string_view b) {
  if (codeUnitLess(b, a)) std::swap(a, b);
  std::string key;
  key.reserve(a.size() + b.size() + kSeparator.size());
  key.append(a).append(kSeparator).append(b);
  return key;
}

std::optional<std::string> quartetKey(const std::vector<std::string>& ids) {
  if (ids.size() != 4) return std::nullopt;
  std::vector<std::string> sorted = ids;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& x, const std::string& y) { return codeUnitLess(x, y); });
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return std::nullopt;
  std::string key = sorted[0];
  for (std::size_t i = 1; i < sorted.size(); ++i) key.append(kSeparator).append(sorted[i]);
  return key;
}

}  // namespace plumora::matching
