#pragma once

#include <string>
#include <vector>

namespace plumora::domain {

// Numbers as the product's texts list them (court numbers): "1, 3, 4".
std::string joinedNumbers(const std::vector<int>& numbers);

}  // namespace plumora::domain
