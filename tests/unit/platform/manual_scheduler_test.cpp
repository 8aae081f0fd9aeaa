/*
 * Tests ManualScheduler, whose clock moves only when advance is called: timers set with after or
 * every run during advance at their due times, posted tasks run before due timers, and cancel
 * removes timers.
 */
#include "platform/manual_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace plumora::platform {
namespace {

TEST(ManualScheduler, RunsTimersInTimeOrderAtTheirDueTime) {
  // The clock starts at 1000, so after(100) is due at 1100.
  ManualScheduler scheduler(1000);
  std::vector<std::pair<std::string, std::int64_t>> fired;
  scheduler.after(300, [&] { fired.emplace_back("c", scheduler.now()); });
  scheduler.after(100, [&] { fired.emplace_back("a", scheduler.now()); });
  scheduler.after(200, [&] { fired.emplace_back("b", scheduler.now()); });
  // Due at the same 1100 as "a" but set later, so it runs right after it.
  scheduler.after(100, [&] { fired.emplace_back("a2", scheduler.now()); });

  // Moving to 1250 fires a and a2 at 1100 and b at 1200, while c, due at 1300, waits for the next
  // advance.
  scheduler.advance(250);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, std::int64_t>>{
                       {"a", 1100}, {"a2", 1100}, {"b", 1200}}));
  EXPECT_EQ(scheduler.now(), 1250);
  scheduler.advance(50);
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired.back(), (std::pair<std::string, std::int64_t>{"c", 1300}));
}

TEST(ManualScheduler, RepeatingTimerFiresOncePerPeriodAcrossALargeAdvance) {
  ManualScheduler scheduler(0);
  std::vector<std::int64_t> times;
  scheduler.every(250, [&] { times.push_back(scheduler.now()); });
  // 60000 / 250 gives 240 firings; the last at exactly 60000 shows a timer due at the end of an
  // advance still runs.
  scheduler.advance(60'000);
  ASSERT_EQ(times.size(), 240u);
  EXPECT_EQ(times.front(), 250);
  EXPECT_EQ(times.back(), 60'000);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 250);
}

TEST(ManualScheduler, InterleavesTimersOfDifferentPeriods) {
  ManualScheduler scheduler(0);
  std::string order;
  scheduler.every(250, [&] { order += 'w'; });
  scheduler.every(500, [&] { order += 'r'; });
  scheduler.advance(1000);
  // At a shared due time the timer that was set earlier runs first.
  EXPECT_EQ(order, "wrwwrw");
}

TEST(ManualScheduler, CancelledTimersDoNotFire) {
  ManualScheduler scheduler(0);
  int fired = 0;
  const TimerId once = scheduler.after(10, [&] { ++fired; });
  TimerId repeating = 0;
  // Declared first so the lambda can capture it by reference and cancel its own timer on the first
  // run.
  repeating = scheduler.every(10, [&] {
    ++fired;
    scheduler.cancel(repeating);
  });
  scheduler.cancel(once);
  scheduler.cancel(9999);  // unknown ids are ignored
  scheduler.advance(100);
  // The one-shot was cancelled before it was due and the repeating timer ran once, so fired is 1.
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST(ManualScheduler, TimerSetByATimerRunsWithinTheSameAdvance) {
  ManualScheduler scheduler(0);
  std::vector<std::int64_t> times;
  scheduler.after(100, [&] {
    times.push_back(scheduler.now());
    // A delay of 0 set inside a timer runs at the same time, 100, and the 50 ms one at 150, both
    // inside this advance of 200.
    scheduler.after(0, [&] { times.push_back(scheduler.now()); });
    scheduler.after(50, [&] { times.push_back(scheduler.now()); });
  });
  scheduler.advance(200);
  EXPECT_EQ(times, (std::vector<std::int64_t>{100, 100, 150}));
}

TEST(ManualScheduler, PostedTasksRunInOrderAndBeforeDueTimers) {
  ManualScheduler scheduler(0);
  std::string order;
  scheduler.after(10, [&] { order += 't'; });
  scheduler.post([&] { order += '1'; });
  scheduler.post([&] { order += '2'; });
  scheduler.advance(10);
  // Posted tasks run in posting order, ahead of the timer due at 10.
  EXPECT_EQ(order, "12t");
}

TEST(ManualScheduler, TasksPostedFromAnotherThreadArriveOnTheCallingThread) {
  ManualScheduler scheduler(0);
  std::thread::id ranOn;
  std::thread worker([&] { scheduler.post([&] { ranOn = std::this_thread::get_id(); }); });
  // Waits for the other thread's post and runs the task here, returning true once it has run.
  ASSERT_TRUE(scheduler.waitForPosted());
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace plumora::platform
