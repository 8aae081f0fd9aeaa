// Both windows of one process over one database, as the program runs them.
#include <gtest/gtest.h>

#include <memory>

#include "persistence/storage_keys.h"
#include "window_fixture.h"

namespace plumora::app {
namespace {

namespace keys = persistence::keys;
using window_testing::WindowHarness;

using window_testing::kPage;

class TwoWindows : public ::testing::Test {
 protected:
  TwoWindows() {
    for (auto* side : {&operatorSide, &participantSide}) {
      side->runtime = std::make_unique<WindowRuntime>(WindowServices{
          side == &operatorSide ? "main" : "participant", &sql, side->store, scheduler, log, hub,
          windows, dialogs, render::builtInTemplates(), screens::operatorScreenTable(),
          [side](const domain::Json& message) { side->messages.push_back(message); }});
      side->runtime->pageReady(kPage);
    }
    for (auto* side : {&operatorSide, &participantSide}) {
      while (side->runtime->storageState() == StorageState::Loading) {
        EXPECT_TRUE(scheduler.waitForPosted(10'000));
      }
    }
  }

  ~TwoWindows() override {
    operatorSide.runtime.reset();
    participantSide.runtime.reset();
  }

  bool participantShows(const std::string& part) const {
    for (const auto& message : participantSide.messages) {
      for (const auto& region : message["regions"]) {
        if (region["html"].get<std::string>().find(part) != std::string::npos) return true;
      }
    }
    return false;
  }

  struct Side {
    persistence::MemoryWorkingStore store;
    std::unique_ptr<WindowRuntime> runtime;
    std::vector<domain::Json> messages;
  };

  persistence::testing::TempDir folder;
  platform::ManualScheduler scheduler;
  platform::MemoryLog log;
  persistence::SqlService sql{scheduler, folder.path()};
  persistence::BroadcastHub hub{scheduler};
  window_testing::FakeWindowOps windows;
  window_testing::NoDialogs dialogs;
  Side operatorSide;
  Side participantSide;
};

// The reader still polls every 500 ms, but a flush of the operator window reaches the
// participant board at once: at the writer's next tick, before the reader's next poll.
TEST_F(TwoWindows, TheParticipantBoardFollowsTheWritersFlushWithoutWaitingForItsPoll) {
  int court = 0;
  for (const std::int64_t offset : {0, 120, 245}) {
    SCOPED_TRACE("change " + std::to_string(offset) + " ms into the writer's period");
    // Both mirrors started on a whole second: the writer ticks every 250 ms from
    // there, the reader polls at 500 ms into each second.
    scheduler.advance(1000 - scheduler.now() % 1000 + offset);
    while (scheduler.waitForPosted(50)) {
    }
    ++court;
    operatorSide.store.set(keys::kCourts, "{\"count\":1,\"numbers\":[" + std::to_string(court) +
                                              "],\"shuttleMode\":\"collect\"}");
    const auto changedAt = scheduler.now();
    scheduler.advance(250 - offset);  // the writer's tick, and no further
    while (!participantShows("court-card-" + std::to_string(court)) &&
           scheduler.waitForPosted(10'000)) {
    }
    EXPECT_TRUE(participantShows("court-card-" + std::to_string(court)));
    EXPECT_EQ(scheduler.now() - changedAt, 250 - offset);
  }
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace plumora::app
