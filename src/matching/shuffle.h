#pragma once

#include <cmath>
#include <span>
#include <utility>

#include "platform/random.h"

namespace plumora::matching {

// Fisher-Yates from the last index down, one draw per index: j = floor(r * (i + 1)).
// The order of draws is part of what a seed reproduces.
template <typename T>
void shuffleInPlace(std::span<T> items, platform::Random& random) {
  for (std::size_t i = items.size(); i-- > 1;) {
    auto j = static_cast<std::size_t>(std::floor(random.next() * static_cast<double>(i + 1)));
    if (j > i) j = i;
    std::swap(items[i], items[j]);
  }
}

}  // namespace plumora::matching
