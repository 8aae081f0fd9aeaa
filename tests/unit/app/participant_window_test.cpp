/*
 * Tests the participant window runtime: how its role follows from the window label, the loading
 * screen before storage, clock ticks that send only changed regions, and reading the store again
 * on a page reload or on any channel message. It also covers the highlight and refresh-button
 * timers, the fullscreen toggle, and how the window follows the database through its reader. The
 * fixture opens the page and waits for storage in SetUp. Writing to the store alone does not
 * redraw the board; each test then triggers a fresh read with an intent, a reload, a channel
 * message or reader ticks.
 */
#include <gtest/gtest.h>

#include "app/participant_board.h"
#include "persistence/storage_keys.h"
#include "window_fixture.h"

namespace plumora::app {
namespace {

using window_testing::WindowHarness;
namespace keys = persistence::keys;

using window_testing::kPage;

class ParticipantWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.runtime().pageReady(kPage);
    window.awaitStorage();
  }

  // Builds the courts JSON by joining strings, so numbers must already be JSON array text; ("[3]",
  // 1) gives {"count":1,"numbers":[3],"shuttleMode":"personal"}.
  void storeCourts(const std::string& numbers, int count) {
    window.store.set(keys::kCourts, "{\"count\":" + std::to_string(count) + ",\"numbers\":" +
                                        numbers + ",\"shuttleMode\":\"personal\"}");
  }

  WindowHarness window{"participant"};
};

TEST(WindowRole, OnlyTheParticipantLabelGivesTheParticipantRole) {
  EXPECT_EQ(roleForLabel("participant"), WindowRole::Participant);
  // The match is exact and case-sensitive: "Participant" and the empty label both give Operator.
  for (const char* label : {"main", "other", "", "Participant"}) {
    EXPECT_EQ(roleForLabel(label), WindowRole::Operator) << label;
  }
}

TEST(WindowRoot, ShowsTheLoadingScreenUntilTheStorageHasStarted) {
  WindowHarness window("participant");
  EXPECT_TRUE(window.messages.empty());
  // Nothing is sent before pageReady; pageReady sends only the root with the loading marker, and
  // the mode stays Offline.
  window.runtime().pageReady(kPage);
  ASSERT_EQ(window.lastRegionIds(), std::vector<std::string>{"root"});
  EXPECT_TRUE(WindowHarness::has(window.region("root"), "desktop-storage-loading"));
  EXPECT_EQ(window.runtime().mode(), display::PageMode::Offline);

  window.awaitStorage();
  EXPECT_EQ(window.runtime().storageState(), StorageState::Ready);
  // Once storage is ready, the root and the six board regions are sent in this order.
  EXPECT_EQ(window.lastRegionIds(),
            (std::vector<std::string>{"root", "board-top", "board-hero", "board-main",
                                      "board-guide", "board-foot", "board-phone"}));
  EXPECT_FALSE(WindowHarness::has(window.region("root"), "desktop-storage-warning"));
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "아직 코트를 준비하고 있어요"));
}

TEST_F(ParticipantWindow, TheClockTickSendsOnlyWhatChanged) {
  const std::size_t before = window.messages.size();
  window.scheduler.advance(1000);
  // With no courts, one second of time sends exactly one message, and it holds only the board top.
  ASSERT_EQ(window.messages.size(), before + 1);
  EXPECT_EQ(window.lastRegionIds(), std::vector<std::string>{"board-top"});
}

TEST_F(ParticipantWindow, TheClockTickSendsOnlyTheClockAndTheRunningTimes) {
  storeCourts("[1,2]", 2);
  // A playing game on court 1 that started 5000 ms before now, with empty teams.
  const domain::Json playing = {{"id", "g1"},
                                {"courtNumber", 1},
                                {"status", "playing"},
                                {"startedAt", window.scheduler.now() - 5'000},
                                {"teamA", domain::Json::array()},
                                {"teamB", domain::Json::array()}};
  window.store.set(keys::kCurrentMatch, domain::Json{{"matches", {playing}}}.dump());
  window.runtime().intent("refresh-courts", {});
  // Elapsed time is shown as minutes and seconds: 5000 ms gives "00:05".
  EXPECT_EQ(window.region("court-1-elapsed"), "00:05");
  window.scheduler.advance(1'000);

  const std::size_t before = window.messages.size();
  // After one more tick, the next one sends a single message with the clock and court 1's time,
  // now "00:07"; court 2 has no game, so it stays "--:--" and is not sent.
  window.scheduler.advance(1'000);
  ASSERT_EQ(window.messages.size(), before + 1);
  EXPECT_EQ(window.lastRegionIds(), (std::vector<std::string>{"board-top", "court-1-elapsed"}));
  EXPECT_EQ(window.region("court-1-elapsed"), "00:07");
  EXPECT_EQ(window.region("court-2-elapsed"), "--:--");
}

TEST_F(ParticipantWindow, AReloadedPageReadsTheStoreAgain) {
  storeCourts("[3]", 1);
  // Two seconds of ticks do not pick up the stored courts, so the board still shows the no-courts
  // text.
  window.scheduler.advance(2'000);
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "아직 코트를 준비하고 있어요"));
  const auto openedAt = window.runtime().participantBoard()->status().lastReflected;

  window.runtime().pageReady(kPage);
  EXPECT_TRUE(WindowHarness::has(window.region("court-3"), "court-card-3"));
  // The reload reads the store again; lastReflected moves on by exactly the 2'000 ms that passed
  // since the board opened.
  EXPECT_EQ(window.runtime().participantBoard()->status().lastReflected, *openedAt + 2'000);
}

TEST_F(ParticipantWindow, AnyChannelMessageReadsTheStoreAgain) {
  storeCourts("[1,2]", 2);
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "아직 코트를 준비하고 있어요"));
  // The message type is not checked; delivery happens only after runPosted.
  window.hub.postOnce(persistence::kMatchDisplayChannel, {{"type", "something-else"}});
  window.scheduler.runPosted();
  const std::string grid = window.region("board-main");
  EXPECT_TRUE(WindowHarness::has(grid, "region-court-1"));
  EXPECT_TRUE(WindowHarness::has(grid, "region-court-2"));
  EXPECT_TRUE(WindowHarness::has(window.region("court-2"), "court-card-2"));
  // The personal shuttle mode from storeCourts shows up in the guide region.
  EXPECT_TRUE(WindowHarness::has(window.region("board-guide"), "개인 셔틀콕"));

  // A new evening removes the settings: back to the no-courts state.
  window.store.remove(keys::kCourts);
  window.hub.postOnce(persistence::kMatchDisplayChannel, {{"type", "match-state-updated"}});
  window.scheduler.runPosted();
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "아직 코트를 준비하고 있어요"));
}

TEST_F(ParticipantWindow, HighlightsACardForAMoment) {
  storeCourts("[1,2]", 2);
  window.runtime().intent("refresh-courts", {});
  // Highlighting court 1 at 600 ms replaces court 2's highlight. Court 1 is still lit 900 ms later
  // and cleared at 920 ms, so the new highlight restarted the timer and lasts more than 900 ms and
  // at most 920 ms.
  window.runtime().intent("highlight-court", {{"court", "2"}});
  EXPECT_TRUE(WindowHarness::has(window.region("court-2"), "court-card-ready is-highlighted"));
  EXPECT_FALSE(WindowHarness::has(window.region("court-1"), "is-highlighted"));
  window.scheduler.advance(600);
  window.runtime().intent("highlight-court", {{"court", "1"}});
  window.scheduler.advance(900);
  EXPECT_EQ(window.runtime().participantBoard()->status().highlightedCourt, 1);
  window.scheduler.advance(20);
  EXPECT_FALSE(window.runtime().participantBoard()->status().highlightedCourt);
  EXPECT_FALSE(WindowHarness::has(window.region("court-1"), "is-highlighted"));
}

TEST_F(ParticipantWindow, TheRefreshButtonReadsAndRestsForAMoment) {
  // The button shows the checking text and stays disabled for 420 ms: still refreshing at 419 ms,
  // back to normal at 420 ms.
  window.runtime().intent("refresh-courts", {});
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "코트 상태 확인 중..."));
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "disabled"));
  window.scheduler.advance(419);
  EXPECT_TRUE(window.runtime().participantBoard()->status().refreshing);
  window.scheduler.advance(1);
  EXPECT_TRUE(WindowHarness::has(window.region("board-main"), "코트 상태 다시 확인"));
  EXPECT_FALSE(WindowHarness::has(window.region("board-main"), "disabled"));
}

TEST_F(ParticipantWindow, TogglesItsOwnFullscreenAndIgnoresARefusal) {
  window.runtime().intent("toggle-fullscreen", {});
  // Turning fullscreen on records one window call, and the label changes to the exit text.
  EXPECT_EQ(window.windows.calls.back(), "fullscreen participant on");
  EXPECT_TRUE(WindowHarness::has(window.region("board-top"), "전체화면 종료"));

  window.windows.refuse = true;
  // When the window manager refuses, the label stays as it was, with no error shown.
  window.runtime().intent("toggle-fullscreen", {});
  EXPECT_TRUE(WindowHarness::has(window.region("board-top"), "전체화면 종료"));

  window.windows.refuse = false;
  window.windows.fullscreen = false;  // left fullscreen through the desktop
  // windowStateChanged reads the fake window's state again, so leaving fullscreen from the desktop
  // brings the plain label back.
  window.runtime().windowStateChanged();
  EXPECT_TRUE(WindowHarness::has(window.region("board-top"), ">전체화면<"));
}

TEST_F(ParticipantWindow, FollowsTheDatabaseThroughItsReaderMirror) {
  // The operator window's writer puts settings into the database; the reader's next
  // tick copies them into this window's store and announces them to the board.
  auto writer = persistence::Database::open(window.folder.path() / "plumora.db",
                                            persistence::OpenMode::ReadWriteCreate);
  ASSERT_TRUE(writer.ok()) << writer.error();
  ASSERT_TRUE(
      writer.value()
          .execute("INSERT INTO app_storage (key, value, updated_at) VALUES ($1, $2, 1)",
                   {std::string(keys::kCourts),
                    std::string("{\"count\":1,\"numbers\":[7],\"shuttleMode\":\"collect\"}")})
          .ok());
  ASSERT_TRUE(
      writer.value()
          .execute("INSERT INTO app_meta (key, value) VALUES ('storage_revision', '42')", {})
          .ok());
  // Up to 20 ticks of 500 ms; after each tick, posted tasks are run for as long as any arrive
  // within 200 ms, until the card for court 7 appears.
  for (int tick = 0; tick < 20 && !WindowHarness::has(window.region("court-7"), "court-card-7");
       ++tick) {
    window.scheduler.advance(500);
    while (window.scheduler.waitForPosted(200)) window.scheduler.runPosted();
  }
  EXPECT_TRUE(WindowHarness::has(window.region("court-7"), "court-card-7"));
}

}  // namespace
}  // namespace plumora::app
