#pragma once

#include <cmath>

namespace plumora::matching {

// Rounds halves up, negatives included (-2.5 gives -2), as the page's Math.round
// does; std::round would send -2.5 to -3.
inline double roundHalfUp(double value) {
  const double down = std::floor(value);
  return value - down >= 0.5 ? down + 1 : down;
}

}  // namespace plumora::matching
