/*
 * Tests the single-step undo of OperatorSession: which parts of the state an undo restores, that
 * the result is stored and broadcast, and that court settings and the shuttle rule are left alone.
 * An action records an undo point through rememberUndo or a labelled commitBoard. undoLast
 * restores that point, sets the action and roster notices, and clears it. dismissUndo clears the
 * point without restoring anything.
 */
#include "session_fixture.h"

namespace plumora::app {
namespace {

using plumora::testing::game;
using plumora::testing::man;
using plumora::testing::woman;

class UndoTest : public SessionTest {
 protected:
  // Records an undo point labelled as a registration before adding the player, so undoing removes
  // exactly that player.
  void registerPlayer(OperatorSession& session, const std::string& id) {
    session.run([&] {
      session.rememberUndo("참가자 등록");
      auto roster = session.state().roster;
      roster.push_back(man(id));
      session.replaceRoster(roster);
    });
  }
  // Changes the settings and the rule without calling rememberUndo, so the latest undo point is
  // still the registration.
  void changeCourtsAndRule(OperatorSession& session) {
    session.run([&] {
      session.replaceCourtSettings(settings({1, 2, 3}));
      session.replaceShuttleRule({5, 4});
    });
  }
};

TEST_F(UndoTest, OnlyTheLatestActionCanBeUndone) {
  OperatorSession& session = startEvening({1});
  registerPlayer(session, "a");
  // The labelled commit replaces the registration's undo point, so only the board can be rolled
  // back.
  ASSERT_TRUE(session.commitBoard(freeCourts({1}), {}, {"자동 재매칭", std::nullopt}).ok);

  session.undoLast();
  EXPECT_FALSE(session.state().matches);
  EXPECT_EQ(session.state().roster.size(), 1u) << "the registration stays";
  EXPECT_EQ(session.actionNotice(), "'자동 재매칭' 작업을 되돌렸어요.");
  EXPECT_EQ(session.rosterMessage(), "'자동 재매칭' 작업을 되돌렸어요.");
  EXPECT_FALSE(session.undoPoint());

  // With no undo point left, a second call leaves the roster unchanged.
  session.undoLast();
  EXPECT_EQ(session.state().roster.size(), 1u) << "a second undo does nothing";
}

TEST_F(UndoTest, UndoRestoresTheEightPartsAndStoresTheResult) {
  OperatorSession& session = startEvening({1});
  registerPlayer(session, "a");
  session.run([&] {
    // One undo point covers every change in this run block: history, pins, profiles and a second
    // player.
    session.rememberUndo("경기 종료");
    session.replaceCompletedGames({domain::CompletedGame{}});
    session.replacePins({1}, {"a"});
    session.replaceSavedProfiles({domain::SavedPlayerProfile{}});
    auto roster = session.state().roster;
    roster.push_back(woman("b"));
    session.replaceRoster(roster);
  });
  // Drained so that notificationsSeen counts only what undoLast sends.
  forgetNotifications();

  session.undoLast();
  const auto& state = session.state();
  EXPECT_EQ(state.roster, std::vector{man("a")});
  EXPECT_TRUE(state.completedGames.empty());
  EXPECT_TRUE(state.lockedCourtNumbers.empty());
  EXPECT_TRUE(state.lockedPlayerIds.empty());
  EXPECT_TRUE(state.savedProfiles.empty());
  // The restored roster and the emptied history are also written to the store.
  EXPECT_EQ((*stored(keys::kPlayers)).size(), 1u);
  EXPECT_EQ((*stored(keys::kGameHistory)).size(), 0u);
  EXPECT_GE(notificationsSeen(), 1u);
}

TEST_F(UndoTest, UndoPutsBackTheCurrentGamesAndQueuesAndStoresThem) {
  OperatorSession& session = startEvening({1, 2});
  const auto before =
      std::vector{plumora::testing::mixedGame("m1", 1, "1"), plumora::testing::mixedGame("m2", 2, "2")};
  const domain::CourtQueues queuesBefore{{1, {plumora::testing::mixedGame("q1", 1, "3")}},
                                         {2, {plumora::testing::mixedGame("q2", 2, "4")}}};
  ASSERT_TRUE(session.commitBoard(before, queuesBefore, {"자동 재매칭", std::nullopt}).ok);
  // Court 1 gets a new game while court 2 keeps its game; court 1's queue is emptied and court 2's
  // is replaced.
  const auto after = std::vector{plumora::testing::mixedGame("m5", 1, "5"), before[1]};
  const domain::CourtQueues queuesAfter{{1, {}}, {2, {plumora::testing::mixedGame("q6", 2, "6")}}};
  ASSERT_TRUE(session.commitBoard(after, queuesAfter, {"다음 경기 올리기", std::nullopt}).ok);
  forgetNotifications();

  // Undo returns to the state just before the last commit, which is the first commit's board, not
  // the free courts the evening started with.
  session.undoLast();
  EXPECT_EQ(session.state().matches, before);
  EXPECT_EQ(session.state().queues, queuesBefore);
  const auto board = domain::matchBoardFromJson(*stored(keys::kCurrentMatch));
  ASSERT_TRUE(board);
  EXPECT_EQ(board->matches, before);
  EXPECT_EQ(board->queues, queuesBefore);
  EXPECT_GE(notificationsSeen(), 1u);
}

TEST_F(UndoTest, UndoLeavesCourtSettingsAndTheShuttleRule) {
  OperatorSession& session = startEvening({1});
  registerPlayer(session, "a");
  changeCourtsAndRule(session);
  // The undo rolls back the registration but keeps the three courts and the rule {5, 4} set after
  // it.
  session.undoLast();
  EXPECT_TRUE(session.state().roster.empty());
  EXPECT_EQ(session.state().courtSettings->numbers, (std::vector{1, 2, 3}));
  EXPECT_EQ(session.state().shuttleRule, (domain::ShuttleRule{5, 4}));
}

TEST_F(UndoTest, DismissMakesUndoImpossibleAndChangesNothing) {
  OperatorSession& session = startEvening({1});
  registerPlayer(session, "a");
  session.dismissUndo();
  EXPECT_FALSE(session.undoPoint());
  session.undoLast();
  EXPECT_EQ(session.state().roster, std::vector{man("a")});
  EXPECT_EQ(session.actionNotice(), "");
}

TEST_F(UndoTest, UndoClosesEveryBoardDialog) {
  OperatorSession& session = startEvening({1});
  int closed = 0;
  // The registered closer must run exactly once when undo runs, and the alert shown beforehand
  // must be cleared.
  session.addBoardDialogCloser([&] { ++closed; });
  registerPlayer(session, "a");
  session.showAlert("제목", "내용", std::nullopt);
  session.undoLast();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(session.alert());
}

}  // namespace
}  // namespace plumora::app
