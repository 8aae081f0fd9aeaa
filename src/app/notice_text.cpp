/*
 * Builds a comma-separated list that keeps each name's first position and drops repeats, so
 * {"A","B","A"} gives "A, B".
 */
#include "app/notice_text.h"

#include <algorithm>

namespace plumora::app {

std::string joinedNames(const std::vector<std::string>& names) {
  std::vector<std::string> seen;
  std::string text;
  for (const auto& name : names) {
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    if (!seen.empty()) text += ", ";
    text += name;
    seen.push_back(name);
  }
  return text;
}

}  // namespace plumora::app
