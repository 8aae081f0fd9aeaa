/*
 * Tests `MonitorPlacement` against the fake desktop and a manual scheduler. Passes run at start,
 * on each poll, or on `reconcile(true)`, and every status is appended to `statuses`. A pass moves
 * the participant window to the largest monitor other than the operator's and turns on fullscreen,
 * remembering that monitor's signature in the store. When only one monitor remains it puts the
 * window back centred on the operator's monitor and clears the memory. A poll acts only when the
 * monitor set has changed; a forced reconcile always runs a pass.
 */
#include "display/monitor_placement.h"

#include <gtest/gtest.h>

#include "display/placement_memory.h"
#include "fake_desktop.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "platform/manual_scheduler.h"

namespace plumora::display {
namespace {

using persistence::keys::kDesktopDisplay;
using testing::monitorAt;
using Calls = std::vector<std::string>;

const Monitor kLaptop = monitorAt("laptop", 0, 0, 1920, 1080);
const Monitor kTv = monitorAt("LG TV", 1920, 0, 1920, 1080);

// The operator window on a laptop, with the placement started and its statuses kept.
class Placement : public ::testing::Test {
 protected:
  Placement() {
    desktop.monitors = {kLaptop};
    desktop.operatorMonitor = kLaptop;
  }

  // Runs the first pass at once, so its calls and statuses are already recorded when `start`
  // returns.
  void start() {
    auto started = MonitorPlacement::start(
        {desktop, scheduler, store, log, "main"},
        [this](const PlacementStatus& status) { statuses.push_back(status); });
    ASSERT_TRUE(started.ok()) << started.error();
    placement = std::move(started).value();
  }
  // Clears the record of operations, for a test that looks at what comes next.
  Calls takeCalls() { return std::exchange(desktop.calls, {}); }
  const PlacementStatus& status() const { return statuses.back(); }
  // Advances exactly one poll period, which fires one timed pass.
  void poll() { scheduler.advance(MonitorPlacement::kPollMs); }

  testing::FakeDesktop desktop;
  platform::ManualScheduler scheduler;
  persistence::MemoryWorkingStore store;
  platform::MemoryLog log;
  std::unique_ptr<MonitorPlacement> placement;
  std::vector<PlacementStatus> statuses;
};

// TV at x 1920, 1920 by 1080, window 1280 by 720: x = 1920 + (1920 − 1280) / 2 = 2240 and y =
// (1080 − 720) / 2 = 180.
const Calls kCentredOnTvThenFullscreen = {"position 2240,180", "size 1280x720", "show",
                                          "fullscreen on"};

TEST_F(Placement, OneMonitorWithoutMemoryMovesNothing) {
  start();
  // The first status reported is the default one, sent before any pass result.
  EXPECT_EQ(statuses.front(), PlacementStatus{});  // checking
  EXPECT_EQ(status(), singleMonitor(1, false));
  EXPECT_EQ(status().message, "외장 모니터를 연결하면 참가자 화면이 자동으로 이동합니다.");
  EXPECT_EQ(status().monitorCount, 1);
  EXPECT_EQ(desktop.calls, Calls{});
  EXPECT_FALSE(store.get(kDesktopDisplay));
}

TEST_F(Placement, ASecondMonitorTakesTheWindowWithinOnePoll) {
  start();
  desktop.monitors.push_back(kTv);
  // One millisecond short of the period, the new monitor has not been seen.
  scheduler.advance(MonitorPlacement::kPollMs - 1);
  EXPECT_EQ(desktop.calls, Calls{});
  scheduler.advance(1);
  EXPECT_EQ(desktop.calls, kCentredOnTvThenFullscreen);
  EXPECT_EQ(status(), placedOnExternal(2, "LG TV"));
  EXPECT_EQ(status().message, "LG TV에 참가자 화면을 전체화면으로 배치했습니다.");
  EXPECT_EQ(readPlacementMemory(store), monitorSignature(kTv));
  // The operator keeps typing where they were.
  EXPECT_EQ(desktop.focused, "main");
}

TEST_F(Placement, ASmallOrScaledMonitorGetsTheFrameItsWorkAreaAllows) {
  Monitor retina = monitorAt("Studio", 1920, 0, 2880, 1800, 2);
  retina.workArea = {1920, 50, 2880, 1752};
  desktop.monitors = {kLaptop, retina};
  start();
  // At scale 2 the work area becomes 960,25 at 1440 by 876 logical pixels, which centres the
  // window at 960 + 80 = 1040 and 25 + 78 = 103.
  EXPECT_EQ(desktop.calls, (Calls{"position 1040,103", "size 1280x720", "show", "fullscreen on"}));

  // This monitor is smaller than the window, so the window takes the whole work area at its
  // origin. Fullscreen goes off before the move and on again after it.
  desktop.monitors = {kLaptop, monitorAt("", 1920, 0, 1024, 600)};
  takeCalls();
  poll();
  EXPECT_EQ(desktop.calls,
            (Calls{"fullscreen off", "position 1920,0", "size 1024x600", "show", "fullscreen on"}));
  EXPECT_EQ(status(), placedOnExternal(2, "외장 모니터"));
}

TEST_F(Placement, ThreeMonitorsTakeTheLargestOtherOne) {
  desktop.monitors = {kLaptop, monitorAt("small", -1280, 0, 1280, 1024),
                      monitorAt("projector", 1920, 0, 2560, 1440)};
  start();
  EXPECT_EQ(status(), placedOnExternal(3, "projector"));
}

// With no operator monitor known, the first listed one is kept for the operator even though it is
// the largest.
TEST_F(Placement, UnknownOperatorMonitorNeverGivesAwayTheFirstListed) {
  desktop.operatorMonitor.reset();
  desktop.monitors = {monitorAt("big", 0, 0, 3840, 2160), kTv};
  start();
  EXPECT_EQ(status(), placedOnExternal(2, "LG TV"));
}

TEST_F(Placement, UnpluggingBringsTheWindowBackOnce) {
  desktop.monitors = {kLaptop, kTv};
  start();
  desktop.monitors = {kLaptop};
  takeCalls();
  poll();
  // Back on the laptop, centred at (1920 − 1280) / 2 = 320 and (1080 − 720) / 2 = 180.
  EXPECT_EQ(desktop.calls, (Calls{"fullscreen off", "position 320,180", "size 1280x720", "show"}));
  EXPECT_FALSE(desktop.fullscreen);
  EXPECT_FALSE(store.get(kDesktopDisplay));
  EXPECT_EQ(status(), singleMonitor(1, true));
  EXPECT_EQ(status().message,
            "외장 모니터 연결이 해제되어 참가자 화면을 일반 창으로 복구했습니다.");

  // Further passes with the same single monitor change nothing, even a forced one.
  takeCalls();
  const auto reported = statuses.size();
  poll();
  // An unchanged single-monitor set produces no new status on a poll.
  EXPECT_EQ(statuses.size(), reported);
  placement->reconcile(true);
  EXPECT_EQ(desktop.calls, Calls{});
  // A forced pass still reports, but without the restored flag and without any window calls.
  EXPECT_EQ(status(), singleMonitor(1, false));
}

TEST_F(Placement, AStartWithOneMonitorAfterARunWithTwoPutsTheWindowBack) {
  // Memory from a run with the TV, plus a fullscreen window, is enough for a start on one monitor
  // to restore the window.
  ASSERT_TRUE(rememberPlacement(store, monitorSignature(kTv)));
  desktop.fullscreen = true;
  start();
  EXPECT_EQ(desktop.calls, (Calls{"fullscreen off", "position 320,180", "size 1280x720", "show"}));
  EXPECT_EQ(status(), singleMonitor(1, true));
}

TEST_F(Placement, AWindowMovedByHandStaysUntilPlacedAgain) {
  desktop.monitors = {kLaptop, kTv};
  start();
  // The operator takes the board off the TV and drags it onto the laptop.
  desktop.fullscreen = false;
  desktop.x = 100;
  desktop.y = 100;
  takeCalls();
  // The monitor set is unchanged, so polls leave the dragged window where it is.
  for (int i = 0; i < 4; ++i) poll();
  EXPECT_EQ(desktop.calls, Calls{});
  EXPECT_EQ(desktop.x, 100);

  placement->reconcile(true);  // "다시 배치"
  EXPECT_EQ(desktop.calls, kCentredOnTvThenFullscreen);
  EXPECT_EQ(status(), placedOnExternal(2, "LG TV"));
}

TEST_F(Placement, StoredMemoryThatDoesNotReadCountsAsNone) {
  // Invalid JSON, a non-object, and objects without a usable remembered target all read as no
  // memory.
  for (const char* stored : {"{not json", "[]", R"({"managedTarget": 3})", R"({"other": "x"})"}) {
    persistence::MemoryWorkingStore memoryStore;
    memoryStore.set(kDesktopDisplay, stored);
    EXPECT_FALSE(readPlacementMemory(memoryStore)) << stored;
  }
  store.set(kDesktopDisplay, "{not json");
  start();
  EXPECT_EQ(desktop.calls, Calls{});
  EXPECT_EQ(status(), singleMonitor(1, false));
}

TEST_F(Placement, ARefusedQueryReportsAnErrorAndThePressRetries) {
  desktop.refuseMonitors = true;
  start();
  EXPECT_EQ(status(), placementFailed());
  EXPECT_EQ(status().message, "모니터 상태를 확인하지 못했습니다. 다시 배치를 눌러 주세요.");
  ASSERT_FALSE(log.lines().empty());
  // The log line must start with this prefix.
  EXPECT_EQ(log.lines().back().rfind("PLUMORA external display synchronization failed", 0), 0u);

  desktop.refuseMonitors = false;
  placement->reconcile(true);
  EXPECT_EQ(status(), singleMonitor(1, false));
}

TEST_F(Placement, ARefusedWindowOperationWaitsForTheNextChangeOrPress) {
  desktop.monitors = {kLaptop, kTv};
  desktop.refuseFullscreen = true;
  start();
  EXPECT_EQ(status(), placementFailed());
  EXPECT_FALSE(store.get(kDesktopDisplay));

  // The set was already seen: the timer does not try again...
  desktop.refuseFullscreen = false;
  takeCalls();
  poll();
  // The failed pass had already seen this monitor set, so an unchanged set is not retried on a
  // timer.
  EXPECT_EQ(desktop.calls, Calls{});
  EXPECT_EQ(status(), placementFailed());
  // ...but the button does.
  placement->reconcile(true);
  EXPECT_EQ(status(), placedOnExternal(2, "LG TV"));
}

TEST_F(Placement, AClosedParticipantWindowIsAnError) {
  desktop.monitors = {kLaptop, kTv};
  start();
  desktop.open = {"main"};
  placement->reconcile(true);
  EXPECT_EQ(status(), placementFailed());
}

TEST_F(Placement, AMonitorThatGoesAwayDuringAPassIsFollowedByTheNextPoll) {
  start();
  desktop.monitors.push_back(kTv);
  // The TV is listed, then unplugged while the window is being moved there.
  desktop.whileMoving = [this] { desktop.monitors = {kLaptop}; };
  poll();
  EXPECT_EQ(status(), placedOnExternal(2, "LG TV"));
  poll();
  // The next poll sees a single monitor and restores the window.
  EXPECT_EQ(status(), singleMonitor(1, true));
  EXPECT_FALSE(desktop.fullscreen);
  EXPECT_EQ(desktop.x, 320);
  EXPECT_FALSE(store.get(kDesktopDisplay));
}

TEST_F(Placement, APressDuringAPassIsDropped) {
  desktop.monitors = {kLaptop, kTv};
  desktop.whileListing = [this] {
    // During `start` the pointer is still empty, so only later passes make the nested call.
    if (placement) placement->reconcile(true);
  };
  start();
  desktop.monitors = {kLaptop};
  takeCalls();
  poll();
  // One pass's work, not two.
  EXPECT_EQ(desktop.calls, (Calls{"fullscreen off", "position 320,180", "size 1280x720", "show"}));
}

TEST_F(Placement, StartFailsWithoutAParticipantWindow) {
  desktop.open = {"main"};
  auto started =
      MonitorPlacement::start({desktop, scheduler, store, log, "main"},
                              [this](const PlacementStatus& s) { statuses.push_back(s); });
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "participant-window-not-found");
  // A failed start leaves no timer running and reports no status.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(placementStartFailed().message, "외장 모니터 자동 배치를 시작하지 못했습니다.");
}

TEST_F(Placement, StoppedPlacementDoesNothingMore) {
  start();
  placement->stop();
  // Stopping cancels the poll timer; later presses and polls do nothing.
  EXPECT_EQ(scheduler.pendingTimers(), 0u);
  desktop.monitors.push_back(kTv);
  placement->reconcile(true);
  poll();
  EXPECT_EQ(desktop.calls, Calls{});
}

TEST(PlacementStrip, MarksOnlyTheExternalMode) {
  const auto strip = presentPlacementStrip(placedOnExternal(2, "<TV>"));
  EXPECT_EQ(strip["mode"], "external");
  EXPECT_EQ(strip["mark"], "●");
  // The strip passes the monitor name through unescaped; escaping is left to the template, as the
  // template tests check.
  EXPECT_EQ(strip["message"], "<TV>에 참가자 화면을 전체화면으로 배치했습니다.");
  EXPECT_EQ(presentPlacementStrip(PlacementStatus{})["mark"], "○");
  EXPECT_EQ(presentPlacementStrip(placementFailed())["mode"], "error");
}

}  // namespace
}  // namespace plumora::display
