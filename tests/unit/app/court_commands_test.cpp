/*
 * Tests the court commands of an operator session: starting one court or every court, ending a
 * game, answering the end-game prompt and promoting a court's first waiting game. Each test builds
 * a board through the matching fixture with startMatching, putBoard and settle, then drives
 * CourtCommands through the session. It then checks the current games, queues, completed history,
 * notices, alerts and undo label. Time comes from a manual scheduler, so start times, end times
 * and clock ticks are compared exactly against kNow plus the advances.
 */
#include "app/court_commands.h"

#include "app/matching_state.h"
#include "app/queue_resolution.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

// Title the alert carries when startGame refuses a READY court.
constexpr const char* kNotStartable = "이 코트는 아직 시작할 수 없어요";

// courts() reaches the session's court commands; phaseOf dereferences currentGameOn's result, so
// it is only called for a court that holds a current game.
class CourtCommandsTest : public MatchingTest {
 protected:
  CourtCommands& courts() { return session_->courts(); }
  CourtPhase phaseOf(int court) const {
    return domain::courtPhase(*currentGameOn(session_->state(), court));
  }
};

// Two READY courts sharing a player break a board rule, so the session never holds
// them (the board layer's tests cover that case); a resting player does the same.
TEST_F(CourtCommandsTest, OnlyStartableCourtsStartAndOthersExplainWhy) {
  OperatorSession& session = startMatching({1, 2, 3}, 12, 0);
  putBoard({readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}),
            readyGame("g2", 2, {"m5", "m6"}, {"m7", "m12"}),
            readyGame("g3", 3, {"m8", "m9"}, {"m10", "m11"})});
  // Resting m12 makes court 2's READY game unstartable while courts 1 and 3 stay startable.
  setStatus("m12", domain::ParticipantStatus::Resting);
  settle();

  // A refused start only raises the alert: the court stays READY and no undo point is set.
  courts().startGame(2);
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, kNotStartable);
  EXPECT_EQ(session.alert()->message,
            "같은 선수가 다른 코트에 배정되어 있거나 네 명 구성을 다시 확인해야 해요.");
  EXPECT_EQ(session.alert()->detail,
            "현재 진행 경기와 다른 READY 코트를 확인한 뒤 참가자를 조정해 주세요.");
  EXPECT_EQ(phaseOf(2), CourtPhase::Ready);
  EXPECT_FALSE(session.undoPoint());
  session.closeAlert();

  // Advancing a minute first shows that startAllCourts stamps each court it starts with the same
  // time, kNow + 60000, while court 2 is skipped and the notice counts two courts.
  scheduler_.advance(60'000);
  courts().startAllCourts();
  settle();
  EXPECT_EQ(current()[0].startedAt, kNow + 60'000);
  EXPECT_EQ(current()[2].startedAt, kNow + 60'000) << "every startable court, one time";
  EXPECT_EQ(phaseOf(2), CourtPhase::Ready);
  EXPECT_EQ(session.actionNotice(), "2개 코트를 19:06에 한꺼번에 시작했어요.");
  EXPECT_EQ(undoLabel(), "모든 코트 시작");
  expectSoundBoard();

  // Court 1 already plays, so this press neither alerts nor rewrites its start time.
  courts().startGame(1);
  EXPECT_FALSE(session.alert()) << "a start pressed on a game in play is a stale press";
  EXPECT_EQ(current()[0].startedAt, kNow + 60'000);
  // With the undo point dismissed, the next check sees whether startAllCourts sets a new one;
  // courts 1 and 3 play and court 2 is blocked, so it sets none.
  session.dismissUndo();
  courts().startAllCourts();
  EXPECT_FALSE(session.undoPoint()) << "nothing startable: nothing happens";
}

// While nothing plays the clock refreshes every 30 s, while a game plays every second, and a start
// or an end sets it to the current time at once.
TEST_F(CourtCommandsTest, StartingWritesTheTimeAndTheClockTicksEverySecondOnlyWhilePlaying) {
  OperatorSession& session = startMatching({1}, 4, 0);
  putBoard({readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})});
  settle();
  const domain::Millis set = scheduler_.now();
  // 29000 ms is one short of the 30 s tick, so the clock still shows the time of the last refresh.
  scheduler_.advance(29'000);
  EXPECT_EQ(session.clock(), set) << "nothing plays: the clock waits for its 30 s tick";

  courts().startGame(1);
  const domain::Millis start = scheduler_.now();
  EXPECT_EQ(current()[0].startedAt, start);
  EXPECT_EQ(session.clock(), start);
  EXPECT_EQ(session.actionNotice(), "1번 코트 경기를 19:05에 시작했어요.");
  EXPECT_EQ(undoLabel(), "경기 시작");
  // 999 ms after the start no tick has come; one more ms reaches start + 1000.
  scheduler_.advance(999);
  EXPECT_EQ(session.clock(), start);
  scheduler_.advance(1);
  EXPECT_EQ(session.clock(), start + 1000);

  // Ending at start + 1500 resets the clock to that time; the next tick then comes 30000 ms later,
  // not 1000.
  scheduler_.advance(500);
  courts().endGame(1);
  const domain::Millis end = scheduler_.now();
  EXPECT_EQ(session.clock(), end);
  scheduler_.advance(29'999);
  EXPECT_EQ(session.clock(), end) << "back to the 30 s period once nothing plays";
  scheduler_.advance(1);
  EXPECT_EQ(session.clock(), end + 30'000);
}

TEST_F(CourtCommandsTest, EndingRecordsTheGameOnceAndAsksAboutTheNextGameOnlyWithAQueue) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  // Only court 1 has a waiting game, so only ending court 1 leaves a prompt.
  const CourtMatch waiting = readyGame("w1", 1, {"m9", "m10"}, {"m11", "m12"});
  putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})),
            started(readyGame("g2", 2, {"m5", "m6"}, {"m7", "m8"}))},
           {{1, {waiting}}});
  settle();
  // An unrelated alert is open before the end so the test can see endGame close it.
  session.showAlert("다른 알림", "", std::nullopt);

  courts().endGame(1);
  settle();
  ASSERT_EQ(session.state().completedGames.size(), 1u);
  const auto& record = session.state().completedGames.front();
  EXPECT_EQ(record.matchId, "g1");
  EXPECT_EQ(record.endedAt, kNow);
  // The recorded start is the one started() gave the game, 600000 ms before kNow, and the end is
  // the current time.
  EXPECT_EQ(record.startedAt, kNow - 600'000);
  EXPECT_EQ(phaseOf(1), CourtPhase::Done);
  EXPECT_EQ(current()[0].awaitingNextPromotion, true);
  EXPECT_EQ(courts().endGamePrompt(), (EndGamePrompt{1, "g1"}));
  EXPECT_EQ(session.actionNotice(), "1번 코트 경기를 종료하고 경기 수에 반영했어요.");
  EXPECT_FALSE(session.alert()) << "ending closes the operation alert";
  EXPECT_EQ(undoLabel(), "경기 종료");
  EXPECT_EQ(queueOf(1).front().id, "w1") << "the upkeep never fills a DONE court";

  // A second end on the DONE court a second later adds no second record.
  scheduler_.advance(1000);
  courts().endGame(1);
  EXPECT_EQ(session.state().completedGames.size(), 1u) << "a DONE game cannot end again";

  // The prompt for court 1 is answered first, so the check after ending court 2 sees that court 2
  // raised none.
  courts().answerEndGamePrompt(EndGameAnswer::EndOnly);
  courts().endGame(2);
  EXPECT_FALSE(courts().endGamePrompt()) << "nothing waits behind court 2";
  EXPECT_EQ(session.actionNotice(), "2번 코트 경기를 종료했어요. 현재 올릴 대기게임은 없어요.");
  EXPECT_EQ(session.state().completedGames.size(), 2u);

  // Waiting games added later do not take the court either.
  auto queues = session.state().queues;
  // w2 is committed straight into the queues with a label; after settle, court 2 stays DONE and w2
  // stays queued.
  queues[2].push_back(readyGame("w2", 2, {"m1", "m2"}, {"m3", "m4"}));
  ASSERT_TRUE(session.commitBoard(session.state().matches, queues, {"추가", std::nullopt}).ok);
  settle();
  EXPECT_EQ(phaseOf(2), CourtPhase::Done);
  EXPECT_EQ(queueOf(2).size(), 1u);
  expectSoundBoard();
}

TEST_F(CourtCommandsTest, TheEndGamePromptKeepsTheCourtPromotesOrNoticesAChangedCourt) {
  struct Case {
    const char* what;
    EndGameAnswer answer;
    bool replaceCourtFirst;
    std::string notice;
    CourtPhase phase;
  };
  // Each case starts a fresh session; the third one replaces court 1's game while the prompt is
  // open.
  const Case cases[] = {
      {"end only (and Escape)", EndGameAnswer::EndOnly, false,
       "1번 코트는 경기 종료 상태로 유지했어요.", CourtPhase::Done},
      {"promote", EndGameAnswer::Promote, false,
       "1번 코트의 첫 번째 대기게임을 READY로 올렸어요. 선수 입장 후 시작을 눌러 주세요.",
       CourtPhase::Ready},
      {"promote after the court changed", EndGameAnswer::Promote, true,
       "1번 코트 상태가 바뀌어 다음 대진을 다시 확인해 주세요.", CourtPhase::Ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession& session = startMatching({1}, 12, 0);
    const CourtMatch waiting = readyGame("w1", 1, {"m5", "m6"}, {"m7", "m8"});
    putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}))}, {{1, {waiting}}});
    courts().endGame(1);
    settle();
    ASSERT_TRUE(courts().endGamePrompt());
    if (c.replaceCourtFirst) {
      // The court now holds a READY game "other", so Promote must not take w1 and only notices the
      // change.
      putBoard({readyGame("other", 1, {"m9", "m10"}, {"m11", "m12"})}, session.state().queues);
    }

    courts().answerEndGamePrompt(c.answer);
    settle();
    EXPECT_FALSE(courts().endGamePrompt());
    EXPECT_EQ(session.actionNotice(), c.notice);
    EXPECT_EQ(phaseOf(1), c.phase);
    // Only an unchanged court with Promote puts w1 on court and empties the queue.
    const bool promoted = c.answer == EndGameAnswer::Promote && !c.replaceCourtFirst;
    EXPECT_EQ(current()[0].id == "w1", promoted);
    EXPECT_EQ(queueOf(1).empty(), promoted);
    if (promoted) {
      EXPECT_EQ(undoLabel(), "다음 경기 올리기");
    }
  }
}

TEST_F(CourtCommandsTest, PromotingTakesTheFirstGameWithItsMarksAndDropsTheCourtsPins) {
  OperatorSession& session = startMatching({1, 2}, 14, 0);
  CourtMatch direct = readyGame("d1", 1, {"m5", "m6"}, {"m7", "m8"});
  // The waiting game carries a manual origin and adjustment marks so the test can check that
  // promotion keeps them.
  direct.origin = domain::MatchOrigin::Manual;
  direct.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  direct.adjustmentPlayerNames = std::vector<std::string>{"선수-m8"};
  CourtMatch done = started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}));
  done.endedAt = kNow - 1000;
  done.awaitingNextPromotion = true;
  putBoard({done, readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"})}, {{1, {direct}}});
  // Pins on courts 1 and 2 and on players m1 and m9.
  session.run([&] { session.replacePins({1, 2}, {"m1", "m9"}); });
  settle();

  // Court 2 is READY, so promoting it changes nothing.
  courts().promoteNextGame(2);
  EXPECT_EQ(current()[1].id, "g2") << "a READY court offers no promotion";

  courts().promoteNextGame(1);
  const CourtMatch& ready = current()[0];
  EXPECT_EQ(ready.id, "d1");
  EXPECT_EQ(domain::courtPhase(ready), CourtPhase::Ready);
  EXPECT_EQ(ready.origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(ready.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(ready.adjustmentPlayerNames, direct.adjustmentPlayerNames);
  // Promotion drops court 1's pin and the pin on m1, who played there, and keeps court 2 and m9.
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector<int>{2});
  EXPECT_EQ(session.state().lockedPlayerIds, std::vector<std::string>{"m9"});
  EXPECT_EQ(undoLabel(), "다음 경기 올리기");

  // d1 starts and ends with an empty queue, so no prompt appears and a promote only reports that
  // nothing waits.
  courts().startGame(1);
  courts().endGame(1);
  EXPECT_FALSE(courts().endGamePrompt());
  courts().promoteNextGame(1);
  EXPECT_EQ(session.actionNotice(), "1번 코트에 올릴 대기게임이 없어요.");
  EXPECT_EQ(phaseOf(1), CourtPhase::Done);
}

TEST_F(CourtCommandsTest, ABlockedFirstGameIsNotPromotedAndThePromptAsksWhatToDo) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  setStatus("m8", domain::ParticipantStatus::Resting);
  CourtMatch done = started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}));
  done.endedAt = kNow - 1000;
  done.awaitingNextPromotion = true;
  // b1 holds m8, who rests, and m9, who plays on court 2, so the first game is blocked; the prompt
  // lists them in the game's player order, m9 then m8.
  const CourtMatch blocked = readyGame("b1", 1, {"m5", "m9"}, {"m7", "m8"});
  putBoard({done, started(readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"}))}, {{1, {blocked}}});
  settle();

  // A notice from before the promote, which the prompt must clear.
  session.showNotice("이전 알림");
  courts().promoteNextGame(1);
  EXPECT_EQ(current()[0].id, "g1");
  EXPECT_EQ(queueOf(1).front().id, "b1");
  ASSERT_TRUE(session.resolution().prompt());
  EXPECT_EQ(session.resolution().prompt()->headMatchId, "b1");
  EXPECT_EQ(session.resolution().prompt()->blockedPlayerIds,
            (std::vector<std::string>{"m9", "m8"}));
  EXPECT_EQ(session.actionNotice(), "") << "the prompt explains; the notice is cleared";
}

}  // namespace
}  // namespace plumora::app
