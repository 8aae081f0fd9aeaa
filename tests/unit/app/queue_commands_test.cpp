/*
 * Exercises the waiting-game commands reached through the session's waitingGames(): moving and
 * deleting queued games, and saving operator-picked direct games either to the end of each court's
 * queue or as the current games. Each test builds a board with the MatchingTest fixture
 * (startMatching, putBoard), runs a command, calls settle(), then checks queue order, the notice
 * text, the undo label and expectSoundBoard(). A direct game is a ready game whose origin is
 * Manual. Once such a game is first in a queue, its players are reserved. Automatic games that
 * share those players are then refilled with a free player or marked as needing adjustment.
 */
#include "app/queue_commands.h"

#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using board::DirectSaveMode;
using board::DirectSelection;
using domain::CourtMatch;
using domain::CourtPhase;

// True when the id is among the game's player ids; used to prove a reserved player has left an
// automatic game.
bool holds(const CourtMatch& game, const std::string& id) {
  const auto ids = domain::playerIdsOf(game);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class QueueCommandsTest : public MatchingTest {
 protected:
  // Read through session_ on every call rather than cached, so it reaches the session the latest
  // startMatching set up.
  QueueCommands& waitingGames() { return session_->waitingGames(); }
  // The Manual origin set here is the only thing that turns an ordinary ready game into a direct
  // game in these tests.
  CourtMatch direct(std::string id, int court, const std::vector<std::string>& teamA,
                    const std::vector<std::string>& teamB) const {
    CourtMatch game = readyGame(std::move(id), court, teamA, teamB);
    game.origin = domain::MatchOrigin::Manual;
    return game;
  }
  // Reduces a queue to its game ids in order, so order checks compare plain string vectors.
  std::vector<std::string> idsOf(const std::vector<CourtMatch>& queue) const {
    std::vector<std::string> ids;
    for (const auto& game : queue) ids.push_back(game.id);
    return ids;
  }
};

// Court 1's queue holds automatic a1, then direct d1, and both hold m5. Moving d1 to the front
// makes it the first direct game, so m5 is reserved and a1 must give him up. Moving d1 back
// removes the reservation.
TEST_F(QueueCommandsTest, MovingADirectGameFirstProtectsItsPlayersAndMovingItBackFreesThem) {
  OperatorSession& session = startMatching({1}, 14, 0);
  putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}))},
           {{1,
             {readyGame("a1", 1, {"m5", "m6"}, {"m7", "m8"}),
              direct("d1", 1, {"m5", "m9"}, {"m10", "m11"})}}});
  // Pins m1 with no court pinned, so the check after the move can show the pin list is left as it
  // was.
  session.run([&] { session.replacePins({}, {"m1"}); });
  settle();

  // Arguments are court, queue index and step: index 1 moved by -1 lands at index 0.
  waitingGames().moveWaitingGame(1, 1, -1);
  settle();
  EXPECT_EQ(idsOf(queueOf(1)), (std::vector<std::string>{"d1", "a1"}));
  // Slot order is team A then team B, so m12 takes m5's first slot while m6, m7 and m8 keep
  // theirs.
  EXPECT_EQ(domain::playerIdsOf(queueOf(1)[1]), (std::vector<std::string>{"m12", "m6", "m7", "m8"}))
      << "m5 is reserved now; the best-ranked free man takes the place";
  EXPECT_EQ(queueOf(1)[1].adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(session.actionNotice(),
            "1번 코트 대기게임을 1번째 순서로 옮겼어요. 새 첫 직접대진 예약과 겹친 자동게임은 "
            "선수-m12님으로 보충했어요.");
  EXPECT_EQ(undoLabel(), "대기게임 순서 변경");
  EXPECT_EQ(session.state().lockedPlayerIds, std::vector<std::string>{"m1"})
      << "the game in play was not replaced";

  // Moving d1 back behind a1 leaves no first direct game, so no reservation remains and the notice
  // has no refill clause.
  waitingGames().moveWaitingGame(1, 0, +1);
  EXPECT_EQ(idsOf(queueOf(1)), (std::vector<std::string>{"a1", "d1"}));
  EXPECT_EQ(session.actionNotice(), "1번 코트 대기게임을 2번째 순서로 옮겼어요.");
  EXPECT_TRUE(domain::activeReservationIds(session.state().queues).empty());

  // Clears the undo point, so the next assert shows whether the out-of-range moves create one.
  session.dismissUndo();
  // In a two-game queue, index 1 moved by +1 and index 0 moved by -1 both point past an end.
  waitingGames().moveWaitingGame(1, 1, +1);
  waitingGames().moveWaitingGame(1, 0, -1);
  EXPECT_FALSE(session.undoPoint()) << "a move out of the queue does nothing";
  expectSoundBoard();
}

// Deleting x1 makes direct d1 first on court 1, which reserves m5. Court 2's automatic a2 also
// holds m5, so a2 is either refilled with a free man or flagged for the operations inbox.
TEST_F(QueueCommandsTest, DeletingTheFirstGameActivatesTheDirectGameBehindIt) {
  struct Case {
    const char* what;
    bool spareManRests;
    std::string notice;
  };
  const Case cases[] = {
      {"a free man takes the reserved player's place", false,
       "대기게임을 삭제했어요. 새 첫 직접대진과 겹친 자동게임은 선수-m16님으로 보충했어요."},
      {"nobody is free", true,
       "대기게임을 삭제했어요. 보충하지 못한 1개 대진은 운영 조정함에 표시했어요."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession& session = startMatching({1, 2}, 16, 0);
    // With m16 resting, every other man is on court or in a waiting game, so a2 cannot be
    // refilled.
    if (c.spareManRests) setStatus("m16", domain::ParticipantStatus::Resting);
    putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})),
              started(readyGame("g2", 2, {"m12", "m13"}, {"m14", "m15"}))},
             {{1,
               {readyGame("x1", 1, {"m6", "m7"}, {"m8", "m9"}),
                direct("d1", 1, {"m5", "m9"}, {"m10", "m11"})}},
              {2, {readyGame("a2", 2, {"m5", "m6"}, {"m7", "m8"})}}});
    settle();

    waitingGames().deleteWaitingGame(1, 0);
    settle();
    EXPECT_EQ(idsOf(queueOf(1)), std::vector<std::string>{"d1"});
    EXPECT_EQ(session.actionNotice(), c.notice);
    EXPECT_EQ(undoLabel(), "대기게임 삭제");
    // a2 is marked needed only in the case where no replacement was found.
    EXPECT_EQ(queueOf(2).front().isNeeded(), c.spareManRests);
    // In both cases m5 has left a2, whether or not his slot was filled.
    EXPECT_FALSE(holds(queueOf(2).front(), "m5"));
    expectSoundBoard();
  }
}

// A DirectSelection maps a court number to four slot ids, and an empty string means the slot was
// not chosen. Each bad selection is tried in both save modes.
TEST_F(QueueCommandsTest, DirectChoicesThatCannotBeSavedChangeNothingAndSayWhy) {
  struct Case {
    const char* what;
    DirectSelection selection;
    std::string notice;
  };
  const Case cases[] = {
      {"one participant on two courts",
       {{1, {"m1", "m2", "m3", "m4"}}, {2, {"m5", "m6", "m7", "m1"}}},
       "한 참가자가 두 코트에 중복으로 선택되어 있어요."},
      {"three chosen",
       {{2, {"m5", "m6", "", "m8"}}},
       "2번 코트는 4명을 모두 선택하거나 비워 주세요."},
      {"nobody chosen", {{1, {"", "", "", ""}}}, "최소 한 코트에 참가자 4명을 선택해 주세요."},
      {"someone no longer on the roster",
       {{1, {"m1", "m2", "m3", "gone"}}},
       "선택한 참가자 정보를 다시 확인해 주세요."},
  };
  OperatorSession& session = startMatching({1, 2}, 8, 0);
  putBoard({readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}), domain::freeCourt("e2", 2)});
  settle();
  int closed = 0;
  // Counts editor-closed callbacks; a refused save must never fire it.
  waitingGames().setEditorClosed([&] { ++closed; });
  // Snapshot of games and queues, compared after every refused save.
  const BoardValue before{session.state().matches, session.state().queues};
  for (const auto& c : cases) {
    // Both modes must refuse with the same notice, so this validation does not depend on where the
    // games would go.
    for (const auto mode : {DirectSaveMode::Queue, DirectSaveMode::Current}) {
      EXPECT_FALSE(waitingGames().saveDirectGames(c.selection, mode)) << c.what;
      EXPECT_EQ(session.actionNotice(), c.notice) << c.what;
      EXPECT_EQ((BoardValue{session.state().matches, session.state().queues}), before) << c.what;
      EXPECT_FALSE(session.undoPoint()) << c.what;
    }
  }
  EXPECT_EQ(closed, 0) << "a refused save keeps the editor open";
}

TEST_F(QueueCommandsTest, SavingAsWaitingGamesAppendsThemAndClosesTheEditor) {
  OperatorSession& session = startMatching({1, 2}, 10, 2);
  putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})),
            started(readyGame("g2", 2, {"m5", "m6"}, {"m7", "m8"}))},
           {{1, {readyGame("a1", 1, {"m9", "m10"}, {"m5", "m6"})}}});
  // Starts from the Players view so the switch back to Operations after a successful save is
  // visible.
  session.setView(OperatorView::Players);
  int closed = 0;
  waitingGames().setEditorClosed([&] { ++closed; });

  // Three men and a woman: a direct game takes any mix.
  ASSERT_TRUE(
      waitingGames().saveDirectGames({{1, {"m1", "m2", "m3", "w1"}}}, DirectSaveMode::Queue));
  // m1 is playing on court 1, yet the queue save is accepted and lands behind a1.
  settle();
  ASSERT_EQ(queueOf(1).size(), 2u);
  EXPECT_EQ(queueOf(1).back().gameType, domain::GameType::Custom);
  EXPECT_EQ(queueOf(1).back().origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(
      session.actionNotice(),
      "직접 만든 게임을 각 코트 대기열의 마지막 순서에 추가했어요. 직접대진도 표시된 순서대로 "
      "진행합니다.");
  EXPECT_EQ(undoLabel(), "직접 만든 대기게임 추가");
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(session.view(), OperatorView::Operations);
  expectSoundBoard();
}

// A Current save over three courts. Court 1 is in play, so its direct game is reserved in the
// queue. Court 2's ready game has not started, so the direct game replaces it on court. On court
// 3, w4 rests, so that game is reserved too.
TEST_F(QueueCommandsTest, SavingAsCurrentGamesReservesWhatCannotGoOnCourtAndClearsThePins) {
  OperatorSession& session = startMatching({1, 2, 3}, 12, 4);
  setStatus("w4", domain::ParticipantStatus::Resting);
  const CourtMatch inPlay = started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}));
  putBoard({inPlay, readyGame("g2", 2, {"m5", "m6"}, {"m7", "m8"}), domain::freeCourt("e3", 3)});
  // Pins court 2 and player m1, so the save can be seen clearing both pin lists.
  session.run([&] { session.replacePins({2}, {"m1"}); });
  settle();

  ASSERT_TRUE(waitingGames().saveDirectGames({{1, {"m9", "m10", "m11", "m12"}},
                                              {2, {"w1", "w2", "w3", "m5"}},
                                              {3, {"m6", "w4", "m7", "m8"}}},
                                             DirectSaveMode::Current));
  settle();
  EXPECT_EQ(current()[0], inPlay) << "the game in play is untouched";
  EXPECT_EQ(queueOf(1).front().origin, domain::MatchOrigin::Manual) << "court 1 plays: reserved";
  // g2 had not started, so court 2 takes the direct game at once, even though it includes m5 from
  // g2.
  EXPECT_EQ(domain::courtPhase(current()[1]), CourtPhase::Ready);
  EXPECT_EQ(current()[1].origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(queueOf(3).front().origin, domain::MatchOrigin::Manual) << "w4 rests: reserved";
  // Court 3's game went into the queue, so the court slot itself stays Waiting.
  EXPECT_EQ(current()[2].status, domain::MatchStatus::Waiting);
  EXPECT_EQ(session.actionNotice(),
            "직접 대진 2개를 다음 경기로 예약했어요. 준비 전에는 아래 자동게임을 임시 진행합니다.");
  EXPECT_EQ(undoLabel(), "직접 만든 매칭 적용");
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  EXPECT_TRUE(session.state().lockedPlayerIds.empty());
  expectSoundBoard();

  // A fresh session with two free courts: a single direct game with no conflicts goes straight on
  // court 2 as Ready, with a shorter notice.
  startMatching({1, 2}, 8, 0);
  putBoard({domain::freeCourt("e1", 1), domain::freeCourt("e2", 2)});
  ASSERT_TRUE(
      waitingGames().saveDirectGames({{2, {"m1", "m2", "m3", "m4"}}}, DirectSaveMode::Current));
  EXPECT_EQ(session_->actionNotice(), "직접 만든 매칭을 현재 경기로 적용했어요.");
  EXPECT_EQ(domain::courtPhase(current()[1]), CourtPhase::Ready);
}

}  // namespace
}  // namespace plumora::app
