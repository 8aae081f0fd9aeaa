/*
 * Tests the operator session's matching commands: automatic rematch, automatic waiting round, one
 * court's waiting game and the full automatic schedule. Each test starts an evening with
 * startMatching, lays a board with putBoard and sometimes pins, presses a command, then calls
 * settle() so the event loop delivers the worker's reply. It then checks the board, queues, pins,
 * notice, alert, undo point and the board-screen hooks. Workers answer at once with a seeded
 * source, so results repeat. holdWorkers() keeps a job running so that busy behaviour can be
 * tested.
 */
#include <algorithm>
#include <set>

#include "app/setup_commands.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::MatchStatus;

// The rematch notice, shared by the rematch test and by a waiting round pressed with no board,
// which makes current games instead.
constexpr const char* kRematchNotice =
    "복식 규칙·대기시간 보호·동일 4인 조합 반복 제한·동일 급수와 팀 균형을 적용했어요.";
constexpr const char* kWaitingRoundNotice =
    "실제 대기시간 보호와 최근 파트너·상대·동일 4인 조합 반복 제한을 적용해 다음 대기게임을 "
    "추가했어요.";

// Collects the player ids of all the given games into a set, so a player who appears in two games
// is counted once.
std::set<std::string> idsIn(const std::vector<CourtMatch>& games) {
  std::set<std::string> ids;
  for (const auto& g : games) {
    for (auto& id : domain::playerIdsOf(g)) ids.insert(std::move(id));
  }
  return ids;
}

// Counts how many of a's players also play in b; the tests keep this at two or fewer so that no
// three of one game meet again in the next. For example, a = {m1,w1,m2,w2} and b = {m1,w1,m3,w3}
// gives 2.
std::size_t shared(const CourtMatch& a, const CourtMatch& b) {
  const auto ids = domain::playerIdsOf(b);
  std::size_t count = 0;
  for (const auto& id : domain::playerIdsOf(a)) {
    // The `> 0 ? 1 : 0` adds one per player of a, however many times that id occurs in b.
    count += std::count(ids.begin(), ids.end(), id) > 0 ? 1 : 0;
  }
  return count;
}

// Takes the game by value and marks it as already begun at startedAt; the caller's copy is left
// unchanged.
CourtMatch playing(CourtMatch game, domain::Millis startedAt) {
  game.startedAt = startedAt;
  return game;
}

class MatchingCommandsTest : public MatchingTest {
 protected:
  // Records what the board screen is asked to do.
  struct Screen {
    int editorClosed = 0;
    int editTargetClosed = 0;
    std::vector<domain::Millis> scrolledAt;
  };

  // Hooks are passed in this order: close editor, close edit target, scroll. Each lambda captures
  // this and writes into screen_, and each scroll records the scheduler's time so that its delay
  // can be checked.
  void watchScreen() {
    session_->matching().setBoardScreenHooks(
        {[this] { ++screen_.editorClosed; }, [this] { ++screen_.editTargetClosed; },
         [this] { screen_.scrolledAt.push_back(scheduler_.now()); }});
  }

  Screen screen_;
};

TEST_F(MatchingCommandsTest, RematchReplacesEveryCourtAndItsUndoBringsTheGameInPlayBack) {
  // Ten men and ten women on courts 1–3, so twenty people can fill all three courts.
  OperatorSession& session = startMatching({1, 2, 3}, 10, 10);
  watchScreen();
  // Court 1's game started five minutes ago (300,000 ms); undo must bring back that start time.
  const auto inPlay = playing(readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}), kNow - 300'000);
  auto direct = readyGame("d2", 2, {"m5", "w5"}, {"m6", "w6"});
  // A manual game queued on court 2 checks that a rematch also clears direct reservations.
  direct.origin = domain::MatchOrigin::Manual;
  putBoard({inPlay, readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"}), domain::freeCourt("e3", 3)},
           {{2, {direct}}});
  // Pins court 2 and player m1; the rematch must clear both, and undo must restore them.
  session.run([&] { session.replacePins({2}, {"m1"}); });
  // Snapshot of games and queues, compared after undo.
  const BoardValue before{session.state().matches, session.state().queues};

  session.matching().automaticRematch();
  settle();
  ASSERT_EQ(current().size(), 3u);
  const std::string roundId = current()[0].roundId;
  for (const auto& game : current()) {
    SCOPED_TRACE(game.courtNumber);
    EXPECT_EQ(game.roundId, roundId) << "one new round";
    // Game ids follow the pattern round id, "-court-", court number; a round "r" on court 2 gives
    // "r-court-2".
    EXPECT_EQ(game.id, roundId + "-court-" + std::to_string(game.courtNumber));
    EXPECT_FALSE(game.startedAt);
    EXPECT_EQ(game.status, MatchStatus::Playing) << "twenty people fill three courts";
    EXPECT_LE(shared(game, inPlay), 2u) << "no three of a game it follows";
  }
  for (const int court : {1, 2, 3}) EXPECT_TRUE(queueOf(court).empty());
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  EXPECT_TRUE(session.state().lockedPlayerIds.empty());
  EXPECT_EQ(session.actionNotice(), kRematchNotice);
  EXPECT_EQ(session.view(), OperatorView::Operations);
  EXPECT_EQ(screen_.editorClosed, 1);
  EXPECT_EQ(screen_.editTargetClosed, 0);
  // The scroll request comes exactly 50 ms after the command: none at 49 ms, one at kNow + 50.
  scheduler_.advance(49);
  EXPECT_TRUE(screen_.scrolledAt.empty());
  scheduler_.advance(1);
  EXPECT_EQ(screen_.scrolledAt, std::vector{kNow + 50});
  expectSoundBoard();

  ASSERT_TRUE(session.undoPoint());
  EXPECT_EQ(session.undoPoint()->label, "자동 재매칭");
  // Undo must restore the whole board, including the manual queue and the in-play start time.
  session.undoLast();
  EXPECT_EQ((BoardValue{session.state().matches, session.state().queues}), before);
  EXPECT_EQ(current()[0].startedAt, kNow - 300'000);
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{2});
}

TEST_F(MatchingCommandsTest, RematchSaysWhyNothingWasFound) {
  {
    SCOPED_TRACE("the only four stand on court");
    // Only four players on one court, and all four are already playing, so every new game would
    // repeat the current four.
    OperatorSession& session = startMatching({1}, 2, 2);
    putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"})});
    session.matching().automaticRematch();
    settle();
    EXPECT_EQ(session.actionNotice(),
              "직전 경기의 3명 이상이 겹치지 않는 조합을 만들 수 없어요. 참가자를 더 등록하거나 "
              "직접 매칭해 주세요.");
    // On failure the board stays as it was and no undo point is offered.
    EXPECT_EQ(current()[0].id, "g1");
    EXPECT_FALSE(session.undoPoint());
    EXPECT_FALSE(session.matchingState().busy);
  }
  {
    SCOPED_TRACE("the only four have met twice today");
    // No board this time; the same four have two completed games today, at kNow − 1,200,000 (i =
    // 0) and kNow − 600,000 (i = 1).
    OperatorSession& session = startMatching({1}, 2, 2);
    const auto four = readyGame("x", 1, {"m1", "w1"}, {"m2", "w2"});
    std::vector<domain::CompletedGame> history;
    for (int i = 0; i < 2; ++i) {
      domain::CompletedGame done;
      done.id = "history-" + std::to_string(i);
      done.roundId = "round-" + std::to_string(i);
      done.teamA = four.teamA;
      done.teamB = four.teamB;
      done.completedAt = done.endedAt = kNow - 600'000 * (2 - i);
      history.push_back(done);
    }
    session.run([&] { session.replaceCompletedGames(history); });
    session.matching().automaticRematch();
    settle();
    EXPECT_EQ(session.actionNotice(), "남복·여복·혼복 규칙에 맞는 조합을 만들 수 없어요.");
    // No current games are created when no combination passes.
    EXPECT_FALSE(session.state().matches);
  }
}

TEST_F(MatchingCommandsTest, CommandsDoNothingWhenTheyMayNotBePressed) {
  OperatorSession& session = startMatching({1, 2}, 3, 1);  // no doubles game possible
  session.matching().automaticRematch();
  session.matching().automaticWaitingRound();
  session.matching().fullAutomaticSchedule(dialogs_);
  settle();
  // None of the three commands starts a job, and the full schedule never reaches its confirmation
  // dialog.
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_FALSE(session.state().matches);
  EXPECT_TRUE(dialogs_.asked.empty());

  // A fresh evening with sixteen players but no board; a single court's waiting game is then not
  // started.
  startMatching({1, 2}, 8, 8);
  session_->matching().courtWaitingGame(1);
  EXPECT_FALSE(session_->matchingState().busy) << "no board yet";

  // Jobs are held, so the first rematch stays running and the later presses arrive while busy.
  holdWorkers();
  session_->matching().automaticRematch();
  session_->matching().automaticRematch();
  session_->matching().automaticWaitingRound();
  session_->matching().fullAutomaticSchedule(dialogs_);
  EXPECT_EQ(held_.started(), 1u) << "every job command waits while one runs";
  // 5 is normally allowed; the value stays at the default 3 only because a job is running.
  session_->matching().setWaitingRounds(5);
  EXPECT_EQ(session_->matchingState().waitingRounds, 3) << "the selector is disabled while busy";
  const auto state = session_->matchingState();
  // While busy, the job button and the court button show their computing labels; once the held job
  // is answered and settled, both labels return to normal.
  EXPECT_EQ(jobButtonLabel(state, "전체 자동 편성"), "계산 중...");
  EXPECT_EQ(courtWaitingGameLabel(state, 2), "자동매칭 계산 중...");
  held_.answer();
  settle();
  EXPECT_EQ(jobButtonLabel(session_->matchingState(), "전체 자동 편성"), "전체 자동 편성");
  EXPECT_EQ(courtWaitingGameLabel(session_->matchingState(), 2), "2번 코트 대기게임 추가");
}

TEST_F(MatchingCommandsTest, ANewEveningCancelsTheRunningJobWithoutAStaleReport) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  session.matching().automaticRematch();
  ASSERT_TRUE(session.matchingState().busy);

  // A new evening cancels the held job and clears busy with an empty status text.
  startNewEvening(session);
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_EQ(session.matchingState().statusText, "")
      << "cancelled on purpose, not made stale by the cleared evening";
  // The late reply from the cancelled job must not create a board or raise an alert.
  held_.answer();
  settle();
  EXPECT_FALSE(session.state().matches) << "the old evening's answer is dropped";
  EXPECT_FALSE(session.alert());
  EXPECT_EQ(session.matchingState().statusText, "");
}

TEST_F(MatchingCommandsTest, WaitingRoundKeepsReservedPlayersOutAndAppendsBehindEachCourt) {
  // Twenty-four players on two courts, enough for waiting games that avoid the reserved and
  // playing players.
  OperatorSession& session = startMatching({1, 2}, 12, 12);
  watchScreen();
  // The manual game queued on court 2 reserves m9, w9, m10 and w10, so no added game may use them.
  auto direct = readyGame("d2", 2, {"m9", "w9"}, {"m10", "w10"});
  direct.origin = domain::MatchOrigin::Manual;
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}),
            readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"})},
           {{2, {direct}}});
  // Pinning court 1 checks that a waiting round, unlike a rematch, keeps pins.
  session.run([&] { session.replacePins({1}, {}); });

  session.matching().automaticWaitingRound();
  settle();
  ASSERT_EQ(queueOf(1).size(), 1u);
  ASSERT_EQ(queueOf(2).size(), 2u);
  EXPECT_EQ(queueOf(2)[0].id, "d2") << "appended behind";
  // Court 1's new game is its first queued game; court 2's is second, behind d2.
  const std::vector<CourtMatch> added{queueOf(1)[0], queueOf(2)[1]};
  for (const auto& id : {"m9", "w9", "m10", "w10"}) EXPECT_FALSE(idsIn(added).count(id)) << id;
  // Each added game is compared with the game just before it on the same court: the current game
  // on court 1, the direct game on court 2.
  EXPECT_LE(shared(added[0], current()[0]), 2u);
  EXPECT_LE(shared(added[1], direct), 2u) << "the tail of court 2 is the direct game";
  EXPECT_EQ(current()[0].id, "g1");
  EXPECT_EQ(session.undoPoint()->label, "자동 대기게임 추가");
  EXPECT_EQ(session.actionNotice(), kWaitingRoundNotice);
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{1}) << "pins stay";
  EXPECT_EQ(session.view(), OperatorView::Operations);
  expectSoundBoard();
}

TEST_F(MatchingCommandsTest, WaitingRoundLeavesACourtThatCannotBeFilled) {
  // All twelve players are on courts 1–3, and court 4 is free; three waiting games are expected
  // across courts 1–3 and none for court 4.
  OperatorSession& session = startMatching({1, 2, 3, 4}, 6, 6);
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}),
            readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"}),
            readyGame("g3", 3, {"m5", "w5"}, {"m6", "w6"}), domain::freeCourt("e4", 4)});
  session.matching().automaticWaitingRound();
  settle();
  EXPECT_EQ(queueOf(1).size() + queueOf(2).size() + queueOf(3).size(), 3u);
  EXPECT_TRUE(queueOf(4).empty());
  expectSoundBoard();
}

TEST_F(MatchingCommandsTest, WaitingRoundWithoutABoardMakesTheCurrentGames) {
  OperatorSession& session = startMatching({1, 2}, 4, 4);
  // With no board at all, a waiting round creates current games and is reported and labelled as a
  // rematch.
  session.matching().automaticWaitingRound();
  settle();
  ASSERT_TRUE(session.state().matches);
  EXPECT_EQ(current()[0].status, MatchStatus::Playing);
  EXPECT_EQ(session.undoPoint()->label, "자동 재매칭");
  EXPECT_EQ(session.actionNotice(), kRematchNotice);
}

TEST_F(MatchingCommandsTest, OneCourtGameTakesPlayersOnCourtOnlyWhenItMust) {
  {
    SCOPED_TRACE("free participants are enough");
    // Eight players; court 1 holds four, so exactly m3, m4, w3 and w4 are free and must form the
    // game.
    OperatorSession& session = startMatching({1, 2}, 4, 4);
    putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}), domain::freeCourt("e2", 2)});
    session.matching().courtWaitingGame(1);
    settle();
    ASSERT_EQ(queueOf(1).size(), 1u);
    EXPECT_EQ(idsIn(queueOf(1)), (std::set<std::string>{"m3", "m4", "w3", "w4"}));
    EXPECT_EQ(queueOf(1)[0].origin, domain::MatchOrigin::Automatic);
    EXPECT_EQ(session.undoPoint()->label, "1번 코트 자동 대기게임 추가");
    EXPECT_EQ(session.actionNotice(),
              "1번 코트에 공정성 알고리즘으로 대기게임 1개를 추가했어요. 현재 대기 가능한 참가자를 "
              "우선해 편성했어요.");
  }
  {
    SCOPED_TRACE("every free participant plays alongside");
    // Twelve players, all on court or in court 2's queue; the queued four are kept out, so the new
    // game must take players who are on court.
    OperatorSession& session = startMatching({1, 2}, 6, 6);
    watchScreen();
    // A single court's game leaves the view and the editor as they were, unlike a rematch.
    session.run([&] { session.setView(OperatorView::Players); });
    putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}),
              readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"})},
             {{2, {readyGame("q2", 2, {"m5", "w5"}, {"m6", "w6"})}}});
    session.matching().courtWaitingGame(1);
    settle();
    ASSERT_EQ(queueOf(1).size(), 1u);
    const auto ids = idsIn(queueOf(1));
    for (const auto& id : {"m5", "w5", "m6", "w6"}) EXPECT_FALSE(ids.count(id)) << id;
    EXPECT_LE(shared(queueOf(1)[0], current()[0]), 2u);
    EXPECT_EQ(session.actionNotice(),
              "1번 코트에 공정성 알고리즘으로 대기게임 1개를 추가했어요. 대기 인원만으로 네 명을 "
              "구성할 수 없어 현재 경기 선수 일부는 다음 순서로 예약했어요.");
    EXPECT_EQ(session.view(), OperatorView::Players) << "the view stays";
    EXPECT_EQ(screen_.editorClosed, 0);
    expectSoundBoard();
  }
}

TEST_F(MatchingCommandsTest, OneCourtGameThatCannotBeMadeRaisesTheAlert) {
  // One court and four players, all playing, so no waiting game can be made.
  OperatorSession& session = startMatching({1}, 2, 2);
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"})});
  // The earlier notice is cleared when the failure is shown as an alert instead.
  session.showNotice("이전 알림");
  session.matching().courtWaitingGame(1);
  settle();
  EXPECT_TRUE(queueOf(1).empty());
  EXPECT_EQ(session.actionNotice(), "");
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(*session.alert(),
            (OperationAlert{"1번 코트 대기게임을 만들 수 없어요",
                            "현재 대기 순서와 직접 대진 예약을 지키면서 복식 규칙에 맞는 네 명을 "
                            "찾지 못했어요.",
                            "다른 코트의 대기게임이 끝난 뒤 다시 누르거나 직접 대진으로 만들어 "
                            "주세요."}));
  EXPECT_FALSE(session.matchingState().busy);
}

TEST_F(MatchingCommandsTest, FullScheduleMakesTheCurrentGamesAndEveryRound) {
  // Twenty-four players on two courts; court 1 is pinned, and four waiting rounds are requested.
  OperatorSession& session = startMatching({1, 2}, 12, 12);
  watchScreen();
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}), domain::freeCourt("e2", 2)});
  session.run([&] { session.replacePins({1}, {}); });
  session.matching().setWaitingRounds(4);

  session.matching().fullAutomaticSchedule(dialogs_);
  settle();
  // A confirmation is asked because current games exist; the scripted dialog agrees.
  EXPECT_EQ(dialogs_.asked,
            std::vector<std::string>{"현재 경기와 대기게임을 새 전체 자동 편성으로 바꿀까요?"});
  EXPECT_EQ(session.actionNotice(), "현재 경기와 대기 4라운드를 모두 자동 편성했어요.");
  for (const int court : {1, 2}) {
    SCOPED_TRACE(court);
    ASSERT_EQ(queueOf(court).size(), 4u);
    // Each court's first queued game is checked against its current game, then each queued game
    // against the one before it.
    EXPECT_LE(shared(queueOf(court)[0], current()[court - 1]), 2u);
    for (std::size_t k = 1; k < 4; ++k) {
      EXPECT_LE(shared(queueOf(court)[k], queueOf(court)[k - 1]), 2u);
      EXPECT_NE(queueOf(court)[k].roundId, queueOf(court)[k - 1].roundId) << "a round each";
    }
  }
  EXPECT_NE(current()[0].id, "g1");
  EXPECT_EQ(session.undoPoint()->label, "전체 자동 편성");
  // The full schedule clears pins and closes both the editor and the edit target.
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  EXPECT_EQ(screen_.editorClosed, 1);
  EXPECT_EQ(screen_.editTargetClosed, 1);
  EXPECT_EQ(session.view(), OperatorView::Operations);
  expectSoundBoard();
}

TEST_F(MatchingCommandsTest, FullScheduleStopsAtTheFirstRoundThatWouldRepeat) {
  // Six men on one court: a game leaves out two of them, and two games in a row may
  // share two players only when they leave out different pairs. Every four has met
  // twice today except those that leave out {m1, m2} and {m3, m4}, which have met
  // once; after one use each is spent, so only one waiting round can follow.
  OperatorSession& session = startMatching({1}, 6, 0);
  std::vector<domain::CompletedGame> history;
  const auto& roster = session.state().roster;
  int n = 0;
  // Loops over all fifteen pairs (a, b) left out of the six men; the remaining four form a past
  // game.
  for (std::size_t a = 0; a < 6; ++a) {
    for (std::size_t b = a + 1; b < 6; ++b) {
      std::vector<domain::Participant> four;
      for (std::size_t i = 0; i < 6; ++i) {
        if (i != a && i != b) four.push_back(roster[i]);
      }
      const bool spareOnce = (a == 0 && b == 1) || (a == 2 && b == 3);
      // 13 pairs × 2 plus 2 pairs × 1 gives 28 history games; n numbers them across all pairs.
      for (int times = spareOnce ? 1 : 2; times > 0; --times, ++n) {
        domain::CompletedGame done;
        done.id = "history-" + std::to_string(n);
        done.roundId = "round-" + std::to_string(n);
        done.teamA = {four[0], four[1]};
        done.teamB = {four[2], four[3]};
        // Games end one minute apart, starting one minute after the evening began.
        done.completedAt = done.endedAt = kEveningStart + 60'000 * (n + 1);
        history.push_back(done);
      }
    }
  }
  session.run([&] { session.replaceCompletedGames(history); });

  session.matching().fullAutomaticSchedule(dialogs_);
  settle();
  EXPECT_TRUE(dialogs_.asked.empty()) << "no current games, no question";
  EXPECT_EQ(session.actionNotice(),
            "현재 경기와 대기 1라운드까지 편성했어요. 이후 조합은 중복 방지 조건을 만족하지 "
            "못했어요.");
  ASSERT_TRUE(session.state().matches);
  // Only one waiting round is scheduled before the repeat limit stops it.
  EXPECT_EQ(queueOf(1).size(), 1u);
}

TEST_F(MatchingCommandsTest, FullScheduleDeclinedStartsNothing) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}), domain::freeCourt("e2", 2)});
  // Jobs are held, so started() shows whether the declined command launched one.
  holdWorkers();
  dialogs_.answer = false;
  session.matching().fullAutomaticSchedule(dialogs_);
  EXPECT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(held_.started(), 0u);
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_EQ(current()[0].id, "g1");
}

TEST_F(MatchingCommandsTest, WaitingRoundsAreOneToFive) {
  OperatorSession& session = startMatching({1}, 4, 4);
  EXPECT_EQ(session.matchingState().waitingRounds, 3);
  // Values outside 1..5 are ignored and leave the default of 3.
  for (const int rounds : {0, 6, -1}) session.matching().setWaitingRounds(rounds);
  EXPECT_EQ(session.matchingState().waitingRounds, 3);
  session.matching().setWaitingRounds(5);
  EXPECT_EQ(session.matchingState().waitingRounds, 5);
  EXPECT_EQ(waitingRoundsLabel(5), "대기 5라운드");
}

TEST_F(MatchingCommandsTest, ARefusedCommitLeavesBoardAndPinsAsTheyWere) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}), domain::freeCourt("e2", 2)});
  session.run([&] { session.replacePins({1}, {}); });
  session.showNotice("이전 알림");
  // The store refuses writes, so the rematch's commit fails after the job answers.
  store_.refuseWrites(true);
  session.matching().automaticRematch();
  settle();
  // On a refused commit, the board, the pins and the earlier notice all stay, and a save-failure
  // alert is shown.
  EXPECT_EQ(current()[0].id, "g1");
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{1});
  EXPECT_EQ(session.actionNotice(), "이전 알림");
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "변경 내용을 저장하지 못했어요");
  EXPECT_FALSE(session.matchingState().busy);
}

}  // namespace
}  // namespace plumora::app
