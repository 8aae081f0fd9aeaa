#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/scheduler.h"

namespace plumora::platform {

// Virtual time for tests: nothing happens until advance() or runPosted() is called.
class ManualScheduler final : public Scheduler {
 public:
  explicit ManualScheduler(std::int64_t startMs = 1'700'000'000'000);

  std::int64_t now() const override;
  TimerId after(std::int64_t delayMs, Task task) override;
  TimerId every(std::int64_t periodMs, Task task) override;
  void cancel(TimerId id) override;
  void post(Task task) override;

  // Moves the clock forward, running posted tasks and every timer that falls due,
  // in time order (ties in the order they were set). The clock reads each timer's
  // due time while it runs.
  void advance(std::int64_t ms);
  // Runs posted tasks until none is left; returns how many ran.
  int runPosted();
  // Blocks (real time) until a task has been posted from another thread or the
  // wait times out, then runs what was posted. Returns false on time-out.
  bool waitForPosted(std::int64_t timeoutMs = 5000);
  std::size_t pendingTimers() const;

 private:
  struct Timer {
    std::int64_t periodMs = 0;  // 0 for one-shot
    Task task;
  };
  using Key = std::pair<std::int64_t, std::uint64_t>;  // due time, sequence

  bool runNextDue(std::int64_t until);

  std::int64_t now_;
  std::uint64_t nextSequence_ = 1;
  std::map<Key, TimerId> queue_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;

  mutable std::mutex postedMutex_;
  std::condition_variable postedSignal_;
  std::deque<Task> posted_;
};

}  // namespace plumora::platform
