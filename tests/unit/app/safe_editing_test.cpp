/*
 * Tests the edit flow for waiting and current games through session_->edits(). A waiting-game edit
 * is opened by court and game id. checkWaitingGameEdit validates the chosen slots, fills empty
 * slots from a recommendation and builds a save check with conflict counts. saveWaitingGameEdit
 * then runs a stepped save that reports progress, and recovery() reports a conflict with retry or
 * leaveRecovery. The game is found by id rather than by position, so a promotion or other change
 * between steps is detected and stops the save with the board untouched. Current-game edits are
 * checked on save and either change a ready game in place or turn it into a reservation;
 * EditorHooks let the fixture count editor closes and capture shown slots.
 */
#include "app/safe_editing.h"

#include "app/court_commands.h"
#include "app/queue_commands.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

// Court 1 plays m1-m4 and has two waiting games; court 2 is free with one.
class SafeEditingTest : public MatchingTest {
 protected:
  // Court 1's waiting game "second" holds m1 and m2 (on court 1) and m9 and m10 (on court 2).
  // Court 2's single waiting game "other" holds m3 to m6.
  OperatorSession& startEditing() {
    OperatorSession& session = startMatching({1, 2}, 12, 4);
    putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})),
              started(readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"}))},
             {{1,
               {readyGame("first", 1, {"m5", "m6"}, {"m7", "m8"}),
                readyGame("second", 1, {"m1", "m2"}, {"m9", "m10"})}},
              {2, {readyGame("other", 2, {"m3", "m4"}, {"m5", "m6"})}}});
    settle();
    // The first hook counts editor closes; the second records the court and slots the editor is
    // asked to show after a recommendation.
    edits().setEditorHooks(EditorHooks{[this] { ++editorClosed_; },
                                       [this](int court, const matching::SlotIds& slots) {
                                         shownSlots_ = {court, slots};
                                       }});
    return session;
  }

  SafeEditing& edits() { return session_->edits(); }
  // Dereferences without a check; assert recovery() first.
  const RecoveryAlert& recovery() { return *edits().recovery(); }
  // The current board, to tell that a refused save changed nothing.
  BoardValue board() const { return {session_->state().matches, session_->state().queues}; }

  int editorClosed_ = 0;
  std::optional<std::pair<int, matching::SlotIds>> shownSlots_;
};

TEST_F(SafeEditingTest, AGameThatMovedUpIsStillFoundAndSavedByItsId) {
  OperatorSession& session = startEditing();
  // Opening the edit holds the upkeep, so the queue is unchanged after a minute.
  edits().editWaitingGame(1, "second");
  scheduler_.advance(60'000);
  EXPECT_EQ(queueOf(1).size(), 2u) << "the upkeep waits while the edit is open";

  // Court 1 ends and its first game goes on court: the edited game is first now.
  session.courts().endGame(1);
  session.courts().answerEndGamePrompt(EndGameAnswer::Promote);
  ASSERT_EQ(queueOf(1).front().id, "second");

  edits().checkWaitingGameEdit(true, {"m1", "m2", "w1", "w2"});
  ASSERT_TRUE(edits().saveCheck());
  // queueNumber is 1-based and comes from the game's current position, found by its id.
  EXPECT_EQ(edits().saveCheck()->queueNumber, 1);
  edits().saveWaitingGameEdit();
  ASSERT_TRUE(edits().progress());
  EXPECT_EQ(edits().progress()->step, 1);
  EXPECT_EQ(edits().progress()->totalSteps, 3);
  EXPECT_EQ(edits().progress()->label, "수정 대진의 고유 ID와 최신 순서를 확인하고 있어요");
  // The remaining save steps run in settle(); afterwards progress, the check and the edit target
  // are all cleared.
  settle();
  EXPECT_FALSE(edits().progress());
  EXPECT_FALSE(edits().saveCheck());
  EXPECT_FALSE(edits().target());
  EXPECT_EQ(editorClosed_, 1);
  const CourtMatch& saved = queueOf(1).front();
  EXPECT_EQ(saved.id, "second");
  EXPECT_EQ(domain::playerIdsOf(saved), (std::vector<std::string>{"m1", "m2", "w1", "w2"}));
  EXPECT_EQ(saved.origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(queueOf(2).front().id, "other") << "no other game took the edit";
  EXPECT_TRUE(session.actionNotice().starts_with(
      "1번 코트 1번째 대기게임을 ID 기준으로 안전하게 수정했어요."))
      << session.actionNotice();
  EXPECT_EQ(undoLabel(), "대기게임 수정");
  EXPECT_EQ(session.view(), OperatorView::Operations);
  expectSoundBoard();
}

// A change lands between two save steps. The save stops with a retryable recovery, keeps its check
// and leaves only the other change on the board. A retry then saves against the new board.
TEST_F(SafeEditingTest, ABoardThatMovesDuringTheSaveStopsItUntouchedAndARetryStartsAgain) {
  OperatorSession& session = startEditing();
  edits().editWaitingGame(1, "second");
  edits().checkWaitingGameEdit(true, {"m1", "m2", "w1", "w2"});
  edits().saveWaitingGameEdit();
  const BoardValue before = board();
  // Between two steps of the save, another change lands.
  session.waitingGames().deleteWaitingGame(2, 0);
  const BoardValue moved = board();
  settle();
  ASSERT_TRUE(edits().recovery());
  EXPECT_EQ(recovery().title, "저장 중 대기 순서가 바뀌었어요");
  EXPECT_EQ(recovery().message, "다른 경기의 종료·승격 또는 자동 조정으로 대기판이 변경됐어요.");
  EXPECT_TRUE(recovery().canRetry);
  EXPECT_FALSE(recovery().resetEditor);
  EXPECT_FALSE(edits().progress());
  EXPECT_EQ(board(), moved) << "only the other change is on the board";
  EXPECT_NE(before, moved);
  EXPECT_TRUE(edits().saveCheck()) << "the check waits behind the recovery";

  // Retry starts the save again from its first step against the changed board.
  edits().retry();
  settle();
  EXPECT_FALSE(edits().recovery());
  // Court 1's queue was not touched by the delete, so "second" is still at index 1.
  EXPECT_EQ(domain::playerIdsOf(queueOf(1)[1]), (std::vector<std::string>{"m1", "m2", "w1", "w2"}));
  EXPECT_EQ(undoLabel(), "대기게임 수정");
}

// The edited game goes on court before the check. The check finds it no longer waiting and offers
// only a reset of the editor.
TEST_F(SafeEditingTest, AGameAlreadyOnCourtIsNeverSavedInItsPlace) {
  OperatorSession& session = startEditing();
  edits().editWaitingGame(1, "first");
  session.courts().endGame(1);
  session.courts().answerEndGamePrompt(EndGameAnswer::Promote);
  ASSERT_EQ(current()[0].id, "first");
  const BoardValue before = board();

  edits().checkWaitingGameEdit(true, {"m5", "m6", "w1", "w2"});
  ASSERT_TRUE(edits().recovery());
  EXPECT_EQ(recovery().title, "대기 순서가 변경됐어요");
  EXPECT_TRUE(recovery().resetEditor);
  EXPECT_FALSE(edits().saveCheck());
  EXPECT_EQ(board(), before);
  edits().leaveRecovery();
  EXPECT_EQ(editorClosed_, 1) << "\"최신 대기판으로 돌아가기\" closes the editor";
  EXPECT_FALSE(edits().target());
}

// Here the promotion comes after a passing check, so the save itself finds the game gone by its
// id.
TEST_F(SafeEditingTest, APromotionAfterTheCheckStopsTheSaveByTheId) {
  OperatorSession& session = startEditing();
  edits().editWaitingGame(1, "first");
  edits().checkWaitingGameEdit(true, {"m5", "m6", "w1", "w2"});
  ASSERT_TRUE(edits().saveCheck());
  session.courts().endGame(1);
  session.courts().answerEndGamePrompt(EndGameAnswer::Promote);
  const BoardValue before = board();
  edits().saveWaitingGameEdit();
  ASSERT_TRUE(edits().recovery());
  EXPECT_EQ(recovery().message, "검토하던 대진이 이동하거나 이미 코트에 올라갔어요.");
  EXPECT_TRUE(recovery().resetEditor);
  EXPECT_EQ(board(), before) << "the game on court 1 keeps its players";
  EXPECT_EQ(queueOf(1).front().id, "second") << "and the game now first is left alone";
}

// A check with no chosen player and one with a duplicate are refused by recovery without closing
// the editor. With two players kept, the two empty slots are filled by a one-step recommendation
// shown through the slot hook.
TEST_F(SafeEditingTest, EmptyPlacesAreFilledFromARecommendationBeforeTheCheck) {
  startEditing();
  edits().editWaitingGame(1, "second");
  edits().checkWaitingGameEdit(true, {"", "", "", ""});
  ASSERT_TRUE(edits().recovery());
  EXPECT_EQ(recovery().title, "남겨 둔 참가자가 없어요");
  edits().leaveRecovery();
  EXPECT_EQ(editorClosed_, 0) << "\"편집으로 돌아가기\" keeps the editor";

  edits().checkWaitingGameEdit(true, {"m1", "m1", "", ""});
  ASSERT_TRUE(edits().recovery());
  EXPECT_EQ(recovery().title, "같은 참가자가 두 번 선택됐어요");
  edits().leaveRecovery();

  edits().checkWaitingGameEdit(true, {"w1", "", "w2", ""});
  ASSERT_TRUE(edits().progress());
  EXPECT_EQ(edits().progress()->label, "2자리의 추천 참가자를 계산하고 있어요");
  EXPECT_EQ(edits().progress()->totalSteps, 1);
  settle();
  EXPECT_FALSE(edits().progress());
  ASSERT_TRUE(shownSlots_);
  EXPECT_EQ(shownSlots_->first, 1);
  const matching::SlotIds slots = shownSlots_->second;
  // Chosen players stay in their slots; only the empty ones are filled.
  EXPECT_EQ(slots[0], "w1");
  EXPECT_EQ(slots[2], "w2");
  EXPECT_FALSE(slots[1].empty());
  EXPECT_FALSE(slots[3].empty());
  ASSERT_TRUE(edits().saveCheck());
  // The save check is built from the recommended slots, not from the partly empty input.
  EXPECT_EQ(edits().saveCheck()->playerIds, slots);
}

TEST_F(SafeEditingTest, ThreeMenAndOneWomanSaveAsADirectGameOfAnyMix) {
  startEditing();
  edits().editWaitingGame(2, "other");
  edits().checkWaitingGameEdit(true, {"m3", "m4", "m5", "w3"});
  edits().saveWaitingGameEdit();
  settle();
  const CourtMatch& saved = queueOf(2).front();
  EXPECT_EQ(saved.gameType, domain::GameType::Custom);
  EXPECT_EQ(saved.origin, domain::MatchOrigin::Manual);
  // No adjustment status is set, because nothing had to be filled.
  EXPECT_FALSE(saved.adjustmentStatus);
}

// The players stay m5 to m8, but saving by hand makes the game Manual. As the first waiting game
// it now reserves m5 and m6, which court 2's automatic game also holds.
TEST_F(SafeEditingTest, AnEditedFirstGameReservesItsPlayersAndTheCheckSaidSo) {
  OperatorSession& session = startEditing();
  // "other" (court 2, first) holds m5 and m6; editing court 1's first game to hold
  // them makes it a direct reservation, so they leave the automatic game.
  edits().editWaitingGame(1, "first");
  edits().checkWaitingGameEdit(true, {"m5", "m6", "m7", "m8"});
  ASSERT_TRUE(edits().saveCheck());
  // Conflict counts are computed at check time, before the save runs.
  const auto& counts = edits().saveCheck()->conflicts;
  EXPECT_EQ(counts.automaticQueueGames, 1) << "court 2's first waiting game";
  EXPECT_EQ(counts.directReservations, 0);
  EXPECT_EQ(counts.currentGamesKept, 0);
  edits().saveWaitingGameEdit();
  settle();
  EXPECT_TRUE(queueOf(1).front().isManual());
  const auto ids = domain::playerIdsOf(queueOf(2).front());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "m5"), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "m6"), 0);
  EXPECT_TRUE(queueOf(2).front().isNeeded())
      << "m3 and m4 keep TEAM A and only women are free: nobody fits a mixed game";
  EXPECT_EQ(session.actionNotice(),
            "1번 코트 1번째 대기게임을 ID 기준으로 안전하게 수정했어요. 대체할 수 없는 1개 대진은 "
            "운영 조정함에 표시했어요.");
  expectSoundBoard();
}

// Court 1's ready game is edited to include m9, who plays on court 2. The game cannot go on court,
// so it becomes a direct reservation, court 1 falls back to Wait, and the court pin is cleared.
TEST_F(SafeEditingTest, AReadyGameWithAPlayerBusyElsewhereBecomesAReservation) {
  OperatorSession& session = startMatching({1, 2}, 12, 4);
  putBoard({readyGame("ready", 1, {"m1", "m2"}, {"m3", "m4"}),
            started(readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"}))});
  settle();
  // Pins court 1 and player m9, so the save can be seen clearing the court pin list.
  session.run([&] { session.replacePins({1}, {"m9"}); });
  // No slot hook is needed, because a current-game save does not recommend.
  edits().setEditorHooks(EditorHooks{[this] { ++editorClosed_; }, {}});
  edits().editCurrentGame(1);
  EXPECT_FALSE(edits().holdsUpkeep()) << "the current-game edit does not hold the upkeep";

  // A blank slot fails the rule of four different players.
  EXPECT_FALSE(edits().saveCurrentGameEdit({"m1", "m2", "m3", ""}));
  EXPECT_EQ(session.actionNotice(), "수정할 현재 경기의 참가자 4명을 서로 다르게 선택해 주세요.");
  // An id not on the roster is refused with a different notice.
  EXPECT_FALSE(edits().saveCurrentGameEdit({"m1", "m2", "m3", "gone"}));
  EXPECT_EQ(session.actionNotice(), "오늘 참가자 4명을 선택해 주세요.");

  EXPECT_TRUE(edits().saveCurrentGameEdit({"m1", "m2", "m3", "m9"}));
  EXPECT_EQ(editorClosed_, 1);
  EXPECT_EQ(domain::courtPhase(current()[0]), CourtPhase::Wait);
  ASSERT_FALSE(queueOf(1).empty());
  EXPECT_TRUE(queueOf(1).front().id.starts_with("manual-wait-1-"));
  EXPECT_EQ(session.actionNotice(),
            "선택한 선수의 현재 경기는 그대로 유지하고, 1번 직접 대진을 다음 경기로 예약했어요.");
  EXPECT_EQ(undoLabel(), "현재 경기 참가자 수정");
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  expectSoundBoard();
  // After settle(), the waiting court takes a new automatic game that bypasses the reservation.
  settle();
  EXPECT_EQ(current()[0].bypassForMatchId, queueOf(1).front().id)
      << "the free court plays a fresh automatic game until the reservation can go";
}

// A ready game of free players is changed in place under its own id and becomes Manual, with the
// Mixed type derived from its teams. Once started, it can no longer be edited.
TEST_F(SafeEditingTest, AReadyGameOfFreePlayersIsChangedInPlace) {
  OperatorSession& session = startMatching({1, 2}, 12, 4);
  putBoard({readyGame("ready", 1, {"m1", "m2"}, {"m3", "m4"}),
            started(readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"}))});
  settle();
  edits().editCurrentGame(1);
  EXPECT_TRUE(edits().saveCurrentGameEdit({"m1", "w1", "m3", "w2"}));
  EXPECT_EQ(current()[0].id, "ready");
  EXPECT_EQ(current()[0].gameType, domain::GameType::Mixed);
  EXPECT_EQ(current()[0].origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(session.actionNotice(), "1번 코트의 참가자와 팀을 직접 수정했어요.");

  session.courts().startGame(1);
  edits().editCurrentGame(1);
  EXPECT_FALSE(edits().saveCurrentGameEdit({"m1", "w1", "m3", "w3"}));
  EXPECT_EQ(session.actionNotice(), "이미 시작한 경기는 참가자를 수정할 수 없어요.");
}

// An undo between save steps stops the save and closes every edit dialog, so the edited game keeps
// its old players.
TEST_F(SafeEditingTest, UndoClosesEveryEditDialogAndStopsASaveOnItsWay) {
  OperatorSession& session = startEditing();
  edits().editWaitingGame(1, "second");
  edits().checkWaitingGameEdit(true, {"m1", "m2", "w1", "w2"});
  session.waitingGames().deleteWaitingGame(2, 0);  // something to undo
  edits().saveWaitingGameEdit();
  // Undoes the delete while the save is still on its way.
  session.undoLast();
  settle();
  EXPECT_FALSE(edits().progress());
  EXPECT_FALSE(edits().saveCheck());
  EXPECT_FALSE(edits().recovery());
  EXPECT_FALSE(edits().target());
  EXPECT_EQ(queueOf(1)[1].id, "second");
  EXPECT_EQ(domain::playerIdsOf(queueOf(1)[1]),
            (std::vector<std::string>{"m1", "m2", "m9", "m10"}));
}

}  // namespace
}  // namespace plumora::app
