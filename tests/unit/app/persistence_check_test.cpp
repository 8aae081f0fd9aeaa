/*
 * Tests the OperatorSession check that runs on each board change. A valid change is stored under
 * the current-match key and sends one notification to the other window. A board with a player on
 * two courts is rolled back in memory and in the store, with an alert. A store that refuses writes
 * keeps the new screen state, raises an alert and sends no notification, and the next change after
 * writes are allowed stores the whole board. An empty board, or court settings cleared to nothing,
 * removes the stored key. The SessionTest fixture supplies the store, the scheduler, the stored
 * values and the notification count.
 */
#include "session_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using testing::game;
using testing::man;
using testing::woman;

// Wraps testing::mixedGame, taking the court number first.
CourtMatch mixed(int court, const std::string& id, const std::string& tag) {
  return testing::mixedGame(id, court, tag);
}

class PersistenceCheckTest : public SessionTest {
 protected:
  // An evening on courts 1 and 2 with a READY game on each.
  OperatorSession& startWithGames() {
    // Commits one mixed game to each of courts 1 and 2 and then forgets the notifications, so
    // every test counts from zero.
    OperatorSession& session = startEvening({1, 2});
    EXPECT_TRUE(session
                    .commitBoard(std::vector{mixed(1, "m1", "1"), mixed(2, "m2", "2")}, {},
                                 {"자동 재매칭", std::nullopt})
                    .ok);
    forgetNotifications();
    return session;
  }

  void startCourt(OperatorSession& session, int index) {
    // Sets startedAt on the game at that index to the scheduler's now and replaces the board
    // inside session.run, keeping the current queues.
    session.run([&] {
      auto games = *session.state().matches;
      games[index].startedAt = scheduler_.now();
      session.replaceBoard(games, session.state().queues);
    });
  }
};

TEST_F(PersistenceCheckTest, StoresEveryValidChangeAndTellsTheOtherWindow) {
  OperatorSession& session = startWithGames();
  scheduler_.advance(5000);
  startCourt(session, 0);
  const auto board = domain::matchBoardFromJson(*stored(keys::kCurrentMatch));
  ASSERT_TRUE(board);
  // After the 5000 ms advance, startedAt is kNow + 5000, which shows startWithGames leaves the
  // clock at kNow.
  EXPECT_EQ(board->matches[0].startedAt, kNow + 5000);
  EXPECT_EQ(notificationsSeen(), 1u);
  EXPECT_FALSE(session.alert());
}

TEST_F(PersistenceCheckTest, RollsAnInvalidBoardBackToTheLastValidOne) {
  OperatorSession& session = startWithGames();
  const auto valid = session.state().matches;
  const auto storedValid = store_.get(keys::kCurrentMatch);

  session.run([&] {
    auto games = *session.state().matches;
    // Copies court 1's first team-A player into court 2's game, which is a board the check must
    // reject.
    games[1].teamA[0] = games[0].teamA[0];  // one player READY on both courts
    session.replaceBoard(games, {});
  });

  // Both the in-memory board and the stored value stay at the last valid board.
  EXPECT_EQ(session.state().matches, valid);
  EXPECT_EQ(store_.get(keys::kCurrentMatch), storedValid);
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "경기판 변경을 안전하게 되돌렸어요");
  EXPECT_EQ(session.alert()->message, "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요.");
  EXPECT_EQ(session.alert()->detail,
            "마지막 정상 경기판은 유지했습니다. 같은 작업을 다시 시도하거나 해당 대진을 직접 "
            "확인해 주세요.");
}

TEST_F(PersistenceCheckTest, RefusedStoreKeepsTheScreenAndSaysSo) {
  OperatorSession& session = startWithGames();
  const auto storedBefore = store_.get(keys::kCurrentMatch);
  startCourt(session, 0);
  forgetNotifications();

  // With writes refused, the game is marked as ended in memory, so its phase shows Done.
  store_.refuseWrites(true);
  session.run([&] {
    auto games = *session.state().matches;
    games[0].endedAt = scheduler_.now();
    games[0].awaitingNextPromotion = true;
    session.replaceBoard(games, {});
  });

  EXPECT_EQ(domain::courtPhase((*session.state().matches)[0]), domain::CourtPhase::Done);
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "운영 상태를 저장하지 못했어요");
  EXPECT_EQ(session.alert()->message, "브라우저 저장공간에 현재 경기판을 기록하지 못했습니다.");
  // The stored board is the started one from before the refusal, with no endedAt and no
  // notification.
  EXPECT_NE(store_.get(keys::kCurrentMatch), storedBefore) << "the started game was stored";
  EXPECT_FALSE(domain::matchBoardFromJson(*stored(keys::kCurrentMatch))->matches[0].endedAt);
  EXPECT_EQ(notificationsSeen(), 0u);

  store_.refuseWrites(false);
  session.closeAlert();
  // Once writes are allowed and the alert is closed, replacing the board with itself stores
  // everything, including the endedAt that was refused before.
  session.run([&] { session.replaceBoard(session.state().matches, {}); });
  EXPECT_TRUE(domain::matchBoardFromJson(*stored(keys::kCurrentMatch))->matches[0].endedAt)
      << "the next change stores the whole board";
}

TEST_F(PersistenceCheckTest, ABoardWithoutGamesOrSettingsIsNotStored) {
  OperatorSession& session = startWithGames();
  // An empty board removes the key but still counts as one notification.
  session.run([&] { session.replaceBoard(std::nullopt, {}); });
  EXPECT_FALSE(store_.get(keys::kCurrentMatch));
  EXPECT_EQ(notificationsSeen(), 1u);

  // A board of free courts is stored, and clearing the court settings removes it again.
  session.run([&] { session.replaceBoard(freeCourts({1, 2}), {}); });
  EXPECT_TRUE(store_.get(keys::kCurrentMatch));
  session.run([&] { session.replaceCourtSettings(std::nullopt); });
  EXPECT_FALSE(store_.get(keys::kCurrentMatch));
}

}  // namespace
}  // namespace plumora::app
