#include "domain/number_list.h"

namespace plumora::domain {

std::string joinedNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

}  // namespace plumora::domain
