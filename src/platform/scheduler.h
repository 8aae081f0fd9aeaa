#pragma once

#include <cstdint>
#include <functional>

namespace plumora::platform {

using TimerId = std::uint64_t;
using Task = std::function<void()>;

// The event loop as the core sees it: the clock, one-shot and repeating timers,
// and a thread-safe way to hand work back to the interface thread.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Milliseconds since the Unix epoch.
  virtual std::int64_t now() const = 0;
  virtual TimerId after(std::int64_t delayMs, Task task) = 0;
  virtual TimerId every(std::int64_t periodMs, Task task) = 0;
  // Unknown or already finished ids are ignored.
  virtual void cancel(TimerId id) = 0;
  // May be called from any thread; tasks run on the event loop in posting order.
  virtual void post(Task task) = 0;
};

}  // namespace plumora::platform
