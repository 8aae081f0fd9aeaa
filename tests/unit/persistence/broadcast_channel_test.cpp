/*
 * Checks BroadcastHub. A post reaches each other object opened on the same channel name, but only
 * once the scheduler runs posted tasks. It never reaches the poster, and nothing reaches an object
 * that has been closed or destroyed. The notify helpers take updatedAt from the scheduler's clock.
 */
#include "persistence/broadcast_channel.h"

#include <gtest/gtest.h>

#include "platform/manual_scheduler.h"

namespace plumora::persistence {
namespace {

struct Inbox {
  std::vector<std::string> types;
  BroadcastHub::Listener listener() {
    // Records each message's type, or "?" when the message has none.
    return [this](const domain::Json& message) { types.push_back(message.value("type", "?")); };
  }
};

TEST(BroadcastHub, DeliversToEveryOtherObjectOfTheNameLaterNeverToThePoster) {
  platform::ManualScheduler scheduler;
  BroadcastHub hub(scheduler);
  Inbox poster, sameWindow, otherWindow, otherName;
  auto posting = hub.open(kMatchDisplayChannel, poster.listener());
  auto second = hub.open(kMatchDisplayChannel, sameWindow.listener());
  auto third = hub.open(kMatchDisplayChannel, otherWindow.listener());
  auto unrelated = hub.open("another-channel", otherName.listener());

  posting->post(changeMessage("match-state-updated", 1));
  EXPECT_TRUE(sameWindow.types.empty()) << "delivery goes through the event loop";
  scheduler.runPosted();

  EXPECT_TRUE(poster.types.empty());
  EXPECT_EQ(sameWindow.types, std::vector<std::string>{"match-state-updated"});
  EXPECT_EQ(otherWindow.types, std::vector<std::string>{"match-state-updated"});
  EXPECT_TRUE(otherName.types.empty());
}

TEST(BroadcastHub, ClosedObjectsReceiveNothingEvenWhenAMessageIsUnderway) {
  platform::ManualScheduler scheduler;
  BroadcastHub hub(scheduler);
  Inbox receiver;
  auto board = hub.open(kMatchDisplayChannel, receiver.listener());
  // The message is queued before close, so closing must also stop a delivery already underway.
  notifySqliteStateUpdated(hub, scheduler);
  board->close();
  scheduler.runPosted();
  EXPECT_TRUE(receiver.types.empty());

  auto reopened = hub.open(kMatchDisplayChannel, receiver.listener());
  notifyMatchStateUpdated(hub, scheduler);
  // Destroying the handle stops delivery just as close does.
  reopened.reset();
  scheduler.runPosted();
  EXPECT_TRUE(receiver.types.empty());
}

TEST(BroadcastHub, ChangeMessagesCarryTypeAndTime) {
  // The scheduler's clock starts at 1234, which becomes updatedAt.
  platform::ManualScheduler scheduler(1234);
  BroadcastHub hub(scheduler);
  std::vector<domain::Json> received;
  auto board = hub.open(kMatchDisplayChannel, [&](const auto& m) { received.push_back(m); });
  notifyMatchStateUpdated(hub, scheduler);
  scheduler.runPosted();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (domain::Json{{"type", "match-state-updated"}, {"updatedAt", 1234}}));
}

}  // namespace
}  // namespace plumora::persistence
