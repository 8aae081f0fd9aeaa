/*
 * Virtual-time scheduler. Queue keys pair a due time with a sequence number, so timers run in time
 * order with ties in the order they were set. Tasks live in a separate map by id, so cancel only
 * erases from that map and runNextDue skips the leftover key. Posted tasks wait in a mutex-guarded
 * deque until runPosted, waitForPosted or advance runs them.
 */
#include "platform/manual_scheduler.h"

#include <chrono>

namespace plumora::platform {

ManualScheduler::ManualScheduler(std::int64_t startMs) : now_(startMs) {}

std::int64_t ManualScheduler::now() const { return now_; }

TimerId ManualScheduler::after(std::int64_t delayMs, Task task) {
  const TimerId id = nextId_++;
  timers_[id] = Timer{0, std::move(task)};
  queue_[{now_ + std::max<std::int64_t>(0, delayMs), nextSequence_++}] = id;
  return id;
}

TimerId ManualScheduler::every(std::int64_t periodMs, Task task) {
  // A zero period would read as one-shot in Timer, so periods are at least 1 ms.
  const std::int64_t period = std::max<std::int64_t>(1, periodMs);
  const TimerId id = nextId_++;
  timers_[id] = Timer{period, std::move(task)};
  queue_[{now_ + period, nextSequence_++}] = id;
  return id;
}

void ManualScheduler::cancel(TimerId id) { timers_.erase(id); }

void ManualScheduler::post(Task task) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
  }
  postedSignal_.notify_all();
}

int ManualScheduler::runPosted() {
  int ran = 0;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(postedMutex_);
      if (posted_.empty()) return ran;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
    ++ran;
  }
}

bool ManualScheduler::waitForPosted(std::int64_t timeoutMs) {
  {
    std::unique_lock lock(postedMutex_);
    const bool arrived = postedSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                [this] { return !posted_.empty(); });
    if (!arrived) return false;
  }
  // Runs after the lock is released, because runPosted takes the same mutex.
  runPosted();
  return true;
}

bool ManualScheduler::runNextDue(std::int64_t until) {
  while (!queue_.empty()) {
    const auto first = queue_.begin();
    const auto [due, sequence] = first->first;
    if (due > until) return false;
    const TimerId id = first->second;
    queue_.erase(first);
    const auto found = timers_.find(id);
    if (found == timers_.end()) continue;  // cancelled
    now_ = due;
    // The task is copied before a one-shot entry is erased. A periodic timer is requeued before
    // its task runs, so a task that cancels itself stops its own next run.
    Task task = found->second.task;
    if (found->second.periodMs > 0) {
      // Counting from this due time rather than from now_ keeps repeated runs from drifting.
      queue_[{due + found->second.periodMs, nextSequence_++}] = id;
    } else {
      timers_.erase(found);
    }
    task();
    runPosted();
    // Handles one timer per call, so advance re-reads the queue and sees any timers the task just
    // set.
    return true;
  }
  return false;
}

// Example: at 1000 with every(100) set, advance(250) runs the task at 1100 and 1200, then leaves
// the clock at 1250.
void ManualScheduler::advance(std::int64_t ms) {
  const std::int64_t until = now_ + std::max<std::int64_t>(0, ms);
  runPosted();
  while (runNextDue(until)) {
  }
  now_ = until;
  runPosted();
}

std::size_t ManualScheduler::pendingTimers() const { return timers_.size(); }

}  // namespace plumora::platform
