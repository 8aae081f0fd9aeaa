#pragma once

#include <string>
#include <vector>

namespace plumora::app {

// Names joined by ", ", each once, in the order first given.
std::string joinedNames(const std::vector<std::string>& names);

}  // namespace plumora::app
