#pragma once

#include <string>
#include <vector>

namespace plumora::app {

// How a notice names a court: "3번 코트".
inline std::string courtText(int courtNumber) { return std::to_string(courtNumber) + "번 코트"; }

// Names joined by ", ", each once, in the order first given.
std::string joinedNames(const std::vector<std::string>& names);

}  // namespace plumora::app
