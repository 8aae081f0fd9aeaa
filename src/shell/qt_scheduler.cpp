/*
 * Runs the core's timers and posted tasks on Qt's event loop. Each timer is a QTimer parented to
 * context_ and listed under a rising id, so cancel can find it. Posted tasks run queued on a later
 * turn of the loop.
 */
#include "shell/qt_scheduler.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

namespace plumora::shell {

QtScheduler::~QtScheduler() {
  for (const auto& [id, timer] : timers_) delete timer;
}

std::int64_t QtScheduler::now() const { return QDateTime::currentMSecsSinceEpoch(); }

platform::TimerId QtScheduler::after(std::int64_t delayMs, platform::Task task) {
  return start(delayMs, false, std::move(task));
}

platform::TimerId QtScheduler::every(std::int64_t periodMs, platform::Task task) {
  return start(periodMs, true, std::move(task));
}

platform::TimerId QtScheduler::start(std::int64_t ms, bool repeat, platform::Task task) {
  const platform::TimerId id = nextId_++;
  auto* timer = new QTimer(&context_);
  timer->setSingleShot(!repeat);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, &context_, [this, id, repeat, task = std::move(task)] {
    // A one-shot timer drops its entry before its task runs, so a cancel of the same id inside the
    // task finds nothing.
    if (!repeat) cancel(id);
    task();
  });
  timers_[id] = timer;
  // Delays are clamped to 0..INT32_MAX: a negative delay fires on the next loop turn.
  timer->start(static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT32_MAX)));
  return id;
}

void QtScheduler::cancel(platform::TimerId id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second->stop();
  // The timer may be the one whose signal is running right now.
  found->second->deleteLater();
  timers_.erase(found);
}

void QtScheduler::post(platform::Task task) {
  QMetaObject::invokeMethod(
      &context_, [task = std::move(task)] { task(); }, Qt::QueuedConnection);
}

}  // namespace plumora::shell
