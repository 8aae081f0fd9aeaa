// The board's dialogs of a blocked game, of a safe save and the adjustment inbox, driven
// as the page drives them: by the elements of the rendered regions.
#include <gtest/gtest.h>

#include "app/queue_commands.h"
#include "app/queue_resolution.h"
#include "app/safe_editing.h"
#include "blocked_evening.h"
#include "console_fixture.h"

namespace plumora::screens {
namespace {

using domain::Json;
using testing::ConsoleHarness;
using testing::contains;

// Each test starts from the stored blocked evening with the console open on it. It reaches the
// dialogs only through clicks and entries on rendered elements.
class BoardResolution : public ::testing::Test, public ConsoleHarness {
 protected:
  BoardResolution() {
    // The evening is put into the store before open() builds the console over that store.
    testing::storeBlockedEvening(*this);
    open();
  }

  const std::vector<domain::CourtMatch>& queue(int court) {
    return session().state().queues.at(court);
  }
  const domain::CourtMatch& onCourt(int court) {
    // Court numbers are taken as 1-based positions in the match list, so court 1 is element 0.
    return (*session().state().matches)[static_cast<std::size_t>(court - 1)];
  }
  std::string dialog() { return region("board-dialog"); }
  bool operationsEditorOpen() { return console->operations().editor().ui().open(); }
  // Advancing by zero runs the work already due without moving the clock. The review's computation
  // and the save's steps finish only here.
  void settle() { scheduler.advance(0); }
};

TEST_F(BoardResolution, ThePromptNamesTheBlockedPlayerHisCourtAndTheWaysOut) {
  ASSERT_EQ(session().view(), app::OperatorView::Operations);
  // Court 1's next game cannot go up because its player m5 is still playing on court 2, so
  // promoting opens the resolution prompt.
  ASSERT_TRUE(click("board-court-1", "promote-next-game"));
  const std::string html = dialog();
  for (const char* text : {"COURT 1 · QUEUE CHECK",
                           "아직 다음 대진을 올릴 수 없어요",
                           "현재 준비되지 않은 참가자가 1명 있어요",
                           "누구를 바로 빼지 않고, 현재 대진이 막힌 이유부터 안내합니다.",
                           "다음 대진을 올릴 수 없는 이유",
                           "선수-m5",
                           "남 · C조",
                           "경기 중",
                           "2번 코트에서 경기 중",
                           "해당 경기가 종료되면 이 대진에 참가할 수 있어요.",
                           "추천 자동 대진",
                           "같은 코트 임시 선행",
                           "1번 코트 대기 2번 → 1번 코트 READY",
                           "현재 자동 대진은 그대로 기다리게 두고, 준비된 추천 자동게임을 먼저 "
                           "올리거나 기존처럼 선수를 "
                           "교체할 수 있어요.",
                           "대진 그대로 두기",
                           "선수 교체 검토",
                           "추천 자동게임 먼저 올리기",
                           "aria-label=\"대진 해결 알림 닫기\"",
                           "aria-modal=\"true\"",
                           "↻"}) {
    EXPECT_TRUE(contains(html, text)) << text;
  }
  // The first button has the focus when the prompt opens.
  const auto buttons = testing::elementsOf(html);
  // The close button is also a button, so it is skipped by its dialog-close class to find the
  // first real choice.
  const auto first = std::find_if(buttons.begin(), buttons.end(), [](const auto& e) {
    return e.tag == "button" && e.attr("class").find("dialog-close") == std::string::npos;
  });
  ASSERT_NE(first, buttons.end());
  EXPECT_EQ(first->attr("data-action"), "resolution-keep");
  EXPECT_TRUE(first->has("data-autofocus"));

  // Escape acts as keeping the game: the dialog closes, the notice says the automatic game was
  // kept, and g1 stays on court 1.
  act("escape");
  EXPECT_EQ(dialog(), "\n");
  EXPECT_EQ(session().actionNotice(), "1번 코트 자동 대진을 그대로 유지했어요.");
  EXPECT_EQ(onCourt(1).id, "g1");
}

TEST_F(BoardResolution, TakingTheReadyGameMarksItAheadOfTheBlockedOne) {
  ASSERT_TRUE(click("board-court-1", "promote-next-game"));
  // The fallback promotes the game with id ready onto court 1 and marks it as a temporary bypass.
  // The blocked game stays first in court 1's queue.
  ASSERT_TRUE(click("board-dialog", "resolution-fallback"));
  EXPECT_EQ(dialog(), "\n");
  EXPECT_EQ(onCourt(1).id, "ready");
  EXPECT_TRUE(contains(region("board-court-1"), "↪ 임시 선행"));
  EXPECT_EQ(queue(1).front().id, "blocked");
}

TEST_F(BoardResolution, TheReviewShowsItsMarksTakesAChoiceAndConfirms) {
  ASSERT_TRUE(click("board-court-1", "promote-next-game"));
  ASSERT_TRUE(click("board-dialog", "resolution-review"));
  std::string html = dialog();
  EXPECT_TRUE(contains(html, "추천 계산 중…"));
  EXPECT_TRUE(contains(html, "추천 대진을 계산하고 있어요."));
  // While the recommendation is computed every button is disabled, and click() returns false for a
  // disabled element.
  EXPECT_FALSE(click("board-dialog", "resolution-keep")) << "every button waits";
  settle();
  html = dialog();
  for (const char* text :
       {"COURT 1 · FAIR RECOMMENDATION", "1번 코트 추천 대진",
        "알고리즘이 가장 적합한 참가자를 먼저 넣었어요", "TEAM A · 1", "TEAM A · 2", "TEAM B · 1",
        "TEAM B · 2", "추천", "유지", "참가자 선택", "원래 대진 유지", "확인하고 READY로 올리기",
        "선수-m13 · 남 · C조 · 완료 0 · 예정 1 · 대기 30분"}) {
    EXPECT_TRUE(contains(html, text)) << text;
  }
  // m6 is playing, so no candidate line for m6 appears among the slot choices.
  EXPECT_FALSE(contains(html, "선수-m6 ·")) << "someone playing is not offered";
  const auto& review = *session().resolution().review();
  ASSERT_EQ(review.originalPlayerIds[0], "m5");
  const std::string recommended = review.recommendedPlayerIds[0];
  EXPECT_NE(recommended, "m5");

  // Choosing m16 for slot 0 replaces m5, whom the review lists as slot 0 of the original ids.
  ASSERT_TRUE(enter("board-dialog", "review-slot", "m16", {{"data-slot", "0"}}));
  // The manual-change mark appears unless the recommendation already was m16, in which case the
  // choice changes nothing.
  EXPECT_TRUE(contains(dialog(), "직접 변경") || recommended == "m16");
  // Confirming puts the edited blocked game on court 1 as READY, with m16 in m5's place.
  ASSERT_TRUE(click("board-dialog", "review-confirm"));
  EXPECT_EQ(dialog(), "\n");
  EXPECT_EQ(onCourt(1).id, "blocked");
  EXPECT_EQ(domain::playerIdsOf(onCourt(1))[0], "m16");
  EXPECT_EQ(session().actionNotice(),
            "1번 코트는 선수-m5님 대신 선수-m16님을 반영해 READY로 올렸어요.");
}

TEST_F(BoardResolution, TheEditorsSaveGoesThroughTheCheckAndItsSteps) {
  // Index 1 is court 1's second waiting game; the change then sets its slot 3 to w3 before saving.
  ASSERT_TRUE(click("board-court-1", "edit-waiting-game", {{"data-index", "1"}}));
  ASSERT_TRUE(contains(region("board-editor"), "수정 저장"));
  act("editor-slot", {{"court", "1"}, {"slot", "3"}, {"value", "w3"}});
  // Saving does not write at once: it first opens the save check listing what the change affects.
  ASSERT_TRUE(click("board-editor", "editor-save-edit"));
  std::string html = dialog();
  for (const char* text :
       {"COURT 1 · SAVE CHECK", "저장 전에 영향을 확인했어요", "1번 코트 2번째 대진",
        "선수-m16 · 선수-m1 · 선수-m2 · 선수-w3", "이동할 직접 예약", "보충할 자동 대진",
        "그대로 둘 현재 경기",
        "현재 경기는 중단하지 않고, 영향받은 대기게임만 공정성 알고리즘으로 "
        "보충합니다.",
        "계속 수정하기", "확인하고 안전하게 저장", "aria-label=\"대기게임 저장 검토 닫기\""}) {
    EXPECT_TRUE(contains(html, text)) << text;
  }
  // Escape only closes the check; the edit stays open with its change, so saving again reopens the
  // check.
  act("escape");
  EXPECT_EQ(dialog(), "\n") << "Escape goes back to editing";
  EXPECT_TRUE(operationsEditorOpen());

  ASSERT_TRUE(click("board-editor", "editor-save-edit"));
  // Confirming starts a three-step save. Its progress dialog hides the check and disables the
  // editor's save button until the steps end.
  ASSERT_TRUE(click("board-dialog", "save-check-confirm"));
  html = dialog();
  EXPECT_TRUE(contains(html, "COURT 1 · SAFE SAVE"));
  EXPECT_TRUE(contains(html, "대기게임을 안전하게 정리하고 있어요"));
  EXPECT_TRUE(contains(html, "1/3단계 · 다른 대진이 잘못 바뀌지 않도록 순서대로 처리합니다."));
  EXPECT_FALSE(contains(html, "SAVE CHECK")) << "the check waits behind the progress";
  EXPECT_TRUE(contains(region("board-editor"), "disabled>수정 저장"));
  // After the steps run, the editor closes and the queue's second game holds the four edited ids,
  // with w3 in slot 3.
  settle();
  EXPECT_EQ(dialog(), "\n");
  EXPECT_FALSE(operationsEditorOpen());
  EXPECT_EQ(domain::playerIdsOf(queue(1)[1]), (std::vector<std::string>{"m16", "m1", "m2", "w3"}));
  EXPECT_EQ(session().actionNotice(), "1번 코트 2번째 대기게임을 ID 기준으로 안전하게 수정했어요.");
}

TEST_F(BoardResolution, AStoppedSaveOffersTheRetryAndTheWayBack) {
  ASSERT_TRUE(click("board-court-1", "edit-waiting-game", {{"data-index", "1"}}));
  act("editor-slot", {{"court", "1"}, {"slot", "3"}, {"value", "w3"}});
  ASSERT_TRUE(click("board-editor", "editor-save-edit"));
  ASSERT_TRUE(click("board-dialog", "save-check-confirm"));
  // Another change lands between the save's steps.
  session().waitingGames().moveWaitingGame(1, 0, 1);
  // The remaining steps run here and find the queue changed, which raises the recovery alert
  // instead of finishing.
  settle();
  std::string html = dialog();
  for (const char* text : {"WAITING GAME · RECOVERY", "저장 중 대기 순서가 바뀌었어요",
                           "편집으로 돌아가기", "같은 내용으로 다시 시도"}) {
    EXPECT_TRUE(contains(html, text)) << text;
  }
  EXPECT_FALSE(contains(html, "SAVE CHECK")) << "the check waits behind the recovery";
  // Going back drops the recovery alert and shows the check again over the still-open editor.
  ASSERT_TRUE(click("board-dialog", "recovery-back"));
  EXPECT_TRUE(contains(dialog(), "SAVE CHECK")) << "back to the check";
  EXPECT_TRUE(operationsEditorOpen());
}

TEST_F(BoardResolution, TheInboxListsTheNeededGameAndFillsItWithAnyMix) {
  // While collapsed, the inbox shows only its count of games needing adjustment, here one.
  std::string inbox = region("board-inbox");
  EXPECT_TRUE(contains(inbox, "운영 조정 <strong>1</strong>"));
  EXPECT_TRUE(contains(inbox, "aria-expanded=\"false\""));
  EXPECT_FALSE(contains(inbox, "OPERATIONS INBOX"));
  ASSERT_TRUE(click("board-inbox", "inbox-toggle"));
  inbox = region("board-inbox");
  for (const char* text : {"OPERATIONS INBOX", "먼저 수정할 대진",
                           "자동 보충에 실패한 예외만 모았어요. 다른 코트와 정상 대진은 계속 "
                           "진행됩니다.",
                           "2번 코트 · 1번째", "직접대진 · 2명 공석", "현재: 선수-w1 · 선수-w2",
                           "추천 후보: 선수-m4 · 선수-w3 · 선수-w4 · 선수-m1 · 선수-m2",
                           "추천 자동 적용", "직접 검색", "aria-label=\"운영 조정함 닫기\""}) {
    EXPECT_TRUE(contains(inbox, text)) << text;
  }
  // Filling the entry completes court 2's first waiting game from the candidates and marks it
  // AutoFilled. With no entry left, the inbox renders nothing but a newline.
  ASSERT_TRUE(click("board-inbox", "inbox-fill"));
  const auto& filled = queue(2).front();
  EXPECT_EQ(filled.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(region("board-inbox"), "\n") << "nothing left to adjust";
  EXPECT_TRUE(session().actionNotice().starts_with("2번 코트 1번째 대진의 빈자리를 "));
}

TEST_F(BoardResolution, TheInboxOpensTheEditorAndAStaleEntrySaysTheQueueChanged) {
  ASSERT_TRUE(click("board-inbox", "inbox-toggle"));
  // The entry is captured while the inbox is open, so its arguments can be replayed after the
  // inbox has closed.
  const auto entry = find("board-inbox", "data-action", "inbox-edit");
  ASSERT_TRUE(click("board-inbox", "inbox-edit"));
  EXPECT_FALSE(contains(region("board-inbox"), "OPERATIONS INBOX")) << "the inbox closes";
  EXPECT_TRUE(contains(region("board-editor"), "EDIT WAITING GAME"));
  act("editor-cancel");

  // argsOf turns data-match into match; replacing it with an id no queued game has makes the
  // delete stale.
  Json stale = testing::argsOf(entry);
  stale["match"] = "gone";
  act("inbox-delete", stale);
  // A stale delete leaves court 2's queue untouched and answers with an alert that the queue
  // changed.
  ASSERT_TRUE(session().alert());
  EXPECT_EQ(session().alert()->title, "대기게임 상태가 바뀌었어요");
  EXPECT_EQ(queue(2).size(), 1u);
}

}  // namespace
}  // namespace plumora::screens
