#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace plumora::shell {

// Asks a window to stop and tells when it has (the writer after its last flush).
using StopWindow = std::function<void(std::function<void()> stopped)>;

// After the event loop has ended: stops every window and keeps dispatching events
// until each has answered or `limitMs` has passed, so the last flush reaches the
// database before it goes away.
void stopWindows(const std::vector<StopWindow>& windows, std::int64_t limitMs);

}  // namespace plumora::shell
