/*
 * Declares the scheduler that runs on Qt's event loop, with timers looked up by id.
 */
#pragma once

#include <QObject>
#include <map>

#include "platform/scheduler.h"

class QTimer;

namespace plumora::shell {

// The event loop's clock and timers for the core.
class QtScheduler final : public platform::Scheduler {
 public:
  QtScheduler() = default;
  ~QtScheduler() override;

  std::int64_t now() const override;
  platform::TimerId after(std::int64_t delayMs, platform::Task task) override;
  platform::TimerId every(std::int64_t periodMs, platform::Task task) override;
  void cancel(platform::TimerId id) override;
  void post(platform::Task task) override;

 private:
  platform::TimerId start(std::int64_t ms, bool repeat, platform::Task task);

  // This object parents every timer and receives each posted task.
  QObject context_;
  std::map<platform::TimerId, QTimer*> timers_;
  // Ids start at 1 and only grow, so a cancelled id is not handed out again.
  platform::TimerId nextId_ = 1;
};

}  // namespace plumora::shell
