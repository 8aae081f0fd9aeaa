#include "platform/monotonic_clock.h"

#include <chrono>

namespace plumora::platform {

// Only differences between two readings mean anything, because the steady clock's epoch is
// unspecified.
double monotonicMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace plumora::platform
