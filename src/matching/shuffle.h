#pragma once

#include <span>
#include <utility>

#include "platform/random.h"

namespace plumora::matching {

// Fisher-Yates from the last index down, one draw per index: j = floor(r * (i + 1)).
// `draw()` gives the draws in the order they are used; that order is part of what a
// seed reproduces.
template <typename T, typename Draw>
void shuffleWith(std::span<T> items, Draw&& draw) {
  for (std::size_t i = items.size(); i-- > 1;) {
    // The product is never negative, so the conversion floors it.
    auto j = static_cast<std::size_t>(draw() * static_cast<double>(i + 1));
    if (j > i) j = i;
    std::swap(items[i], items[j]);
  }
}

template <typename T>
void shuffleInPlace(std::span<T> items, platform::Random& random) {
  shuffleWith(items, [&random] { return random.next(); });
}

// The same shuffle with draws read beforehand: items.size() - 1 of them.
template <typename T>
void shuffleWithDraws(std::span<T> items, std::span<const double> draws) {
  std::size_t next = 0;
  shuffleWith(items, [&] { return draws[next++]; });
}

}  // namespace plumora::matching
