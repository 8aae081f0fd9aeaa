// What the dialogs of a blocked game and of a safe save show, case by case.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "screens/operations/resolution_dialogs.h"
#include "screens/operations/save_dialogs.h"

namespace plumora::screens {
namespace {

using app::QueueResolutionPrompt;
using app::ResolutionKind;
using board::BlockCause;
using board::BlockCauseKind;
using domain::Json;
using testing::eveningOf;

std::vector<std::string> labelsOf(const Json& buttons) {
  std::vector<std::string> labels;
  for (const auto& button : buttons) labels.push_back(button["label"]);
  return labels;
}

// Each player's reasons entry keeps the order of the report's entries rather than sorting by id:
// "gone" would sort before "m1", yet it is checked as the last entry.
TEST(ResolutionView, EveryCauseHasItsBadgeReasonAndGuidance) {
  // The roster holds two men and one woman, so m1, m2 and w1 resolve to people on it, while "gone"
  // matches nobody and so takes the fallback name and profile below.
  auto state = eveningOf(plumora::testing::menAndWomen(2, 1));
  QueueResolutionPrompt prompt;
  prompt.courtNumber = 3;
  // Each cause pairs a kind with an optional court number; the same kind reads differently with
  // and without one, as the two ManualReservation causes below show ("1번 코트 첫 직접 대진" against "첫 직접
  // 대진").
  prompt.blockReport.playerBlocks = {
      {"m1", {{BlockCauseKind::CourtPlaying, 2}, {BlockCauseKind::Resting, {}}}},
      {"m2", {{BlockCauseKind::CourtReady, 4}, {BlockCauseKind::ManualReservation, 1}}},
      {"w1", {{BlockCauseKind::Left, {}}, {BlockCauseKind::ManualReservation, {}}}},
      {"gone", {{BlockCauseKind::Missing, {}}}}};
  const Json view = presentQueueResolution(prompt, state);
  const Json& reasons = view["reasons"];
  ASSERT_EQ(reasons.size(), 4u);
  // Name and the "gender · grade" profile are looked up on the evening's roster by id.
  EXPECT_EQ(reasons[0]["name"], "선수-m1");
  EXPECT_EQ(reasons[0]["profile"], "남 · C조");
  EXPECT_EQ(reasons[2]["profile"], "여 · C조");
  EXPECT_EQ(reasons[3]["name"], "정보를 찾을 수 없는 참가자");
  EXPECT_EQ(reasons[3]["profile"], "참가자 정보 확인 필요");
  // who indexes the reasons list and cause indexes that player's causes, so each row pins the text
  // of exactly one cause.
  struct Expected {
    std::size_t who, cause;
    const char* badge;
    const char* reason;
    const char* guidance;
  };
  // Covers six cause kinds in seven rows; ManualReservation appears twice so that both the
  // numbered and the unnumbered wording are fixed.
  const Expected expected[] = {
      {0, 0, "경기 중", "2번 코트에서 경기 중", "해당 경기가 종료되면 이 대진에 참가할 수 있어요."},
      {0, 1, "휴식", "잠시 휴식 상태",
       "참가자 상태를 대기 가능으로 변경하면 이 대진에 참가할 수 있어요."},
      {1, 0, "배정 중", "4번 코트 READY 대진에 배정됨",
       "해당 코트의 대진을 먼저 진행하거나 배정을 변경하면 참가할 수 있어요."},
      {1, 1, "직접예약", "1번 코트 첫 직접 대진에 예약됨",
       "직접 대진 예약이 활성화된 동안 자동 대진에는 배정하지 않아요."},
      {2, 0, "귀가", "오늘 참가 상태가 귀가로 설정됨",
       "다시 참가한다면 상태를 대기 가능으로 변경해 주세요."},
      {2, 1, "직접예약", "첫 직접 대진에 예약됨",
       "직접 대진 예약이 활성화된 동안 자동 대진에는 배정하지 않아요."},
      {3, 0, "정보 확인", "오늘 참가자 명단에서 정보를 찾을 수 없음",
       "대기게임을 다시 편집해 현재 참가자로 지정해 주세요."},
  };
  // The reason text is streamed into the failure message so a broken row can be told apart from
  // the others.
  for (const auto& e : expected) {
    const Json& cause = reasons[e.who]["causes"][e.cause];
    EXPECT_EQ(cause["badge"], e.badge) << e.reason;
    EXPECT_EQ(cause["reason"], e.reason);
    EXPECT_EQ(cause["guidance"], e.guidance) << e.reason;
  }
}

// A report with no player blocks still yields one line for the game itself, and the summary
// sentence changes with which counts are non-zero.
TEST(ResolutionView, TheSummaryCountsBlockedPlayersAndVacanciesAndTheGameGetsItsOwnLine) {
  auto state = eveningOf(plumora::testing::menAndWomen(2, 0));
  board::BlockReport report;
  // An empty report (no blocks, no vacancies, no adjustment flag) gets the generic "check the game
  // once" summary.
  EXPECT_EQ(blockSummary(report), "현재 대진 구성을 한 번 확인해야 해요");
  // With only the adjustment flag set, the single reason line is the game itself, worded as an
  // unfinished automatic adjustment.
  report.adjustmentNeeded = true;
  QueueResolutionPrompt prompt;
  prompt.blockReport = report;
  Json reasons = presentQueueResolution(prompt, state)["reasons"];
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0]["name"], "현재 대진");
  EXPECT_EQ(reasons[0]["profile"], "자동 보충 확인 필요");
  EXPECT_EQ(reasons[0]["causes"][0]["badge"], "조정");
  EXPECT_EQ(reasons[0]["causes"][0]["reason"], "이 대진의 자동 조정이 완료되지 않음");

  // The adjustment flag is still set here, yet with two vacancies the game's line switches to the
  // vacancy profile and the "공석" badge, so vacancies take precedence over adjustment.
  report.vacancyCount = 2;
  EXPECT_EQ(blockSummary(report), "현재 대진에 빈자리가 2개 있어요");
  prompt.blockReport = report;
  reasons = presentQueueResolution(prompt, state)["reasons"];
  EXPECT_EQ(reasons[0]["profile"], "선수 구성 확인 필요");
  EXPECT_EQ(reasons[0]["causes"][0]["badge"], "공석");
  EXPECT_EQ(reasons[0]["causes"][0]["reason"], "2명의 빈자리가 있음");
  EXPECT_EQ(reasons[0]["causes"][0]["guidance"],
            "추천 선수를 받거나 대기게임 수정에서 직접 채울 수 있어요.");
  // One resting player and two vacancies are both counted in one sentence; dropping the vacancies
  // back to 0 leaves the player-only wording, and the adjustment flag does not appear in either.
  report.playerBlocks = {{"m1", {{BlockCauseKind::Resting, {}}}}};
  EXPECT_EQ(blockSummary(report), "현재 준비되지 않은 참가자 1명과 빈자리 2개가 있어요");
  report.vacancyCount = 0;
  EXPECT_EQ(blockSummary(report), "현재 준비되지 않은 참가자가 1명 있어요");
}

// Button rows, impact text, title, icon and the fallback block all vary with the prompt kind and
// with whether a ready fallback exists.
TEST(ResolutionView, EachKindOffersItsButtonsAndWordsItsImpact) {
  auto state = eveningOf(plumora::testing::menAndWomen(8, 0), 3);
  // Same-court fallback for court 2; its third value, 3, is what the same-court impact below words
  // as the "3번째" waiting game, and its four players are all men.
  board::ReadyFallback sameCourt{"f", 2, 3, board::FallbackMode::SameCourtBypass,
                                 testing::gameOf(state, "f", 2, {"m1", "m2", "m3", "m4"})};
  // The cross-court copy differs only in mode and source (court 3, waiting game 1), which the busy
  // prompt below shows as its route.
  board::ReadyFallback otherCourt = sameCourt;
  otherCourt.mode = board::FallbackMode::CrossCourtMove;
  otherCourt.sourceCourtNumber = 3;
  otherCourt.sourceQueueNumber = 1;
  struct Case {
    const char* what;
    ResolutionKind kind;
    std::optional<board::ReadyFallback> fallback;
    std::vector<std::string> buttons;
    std::string impact;
  };
  const Case cases[] = {
      {"an automatic game with a ready game",
       ResolutionKind::ReplaceAutomatic,
       sameCourt,
       {"대진 그대로 두기", "선수 교체 검토", "추천 자동게임 먼저 올리기"},
       "현재 자동 대진은 그대로 기다리게 두고, 준비된 추천 자동게임을 먼저 올리거나 기존처럼 "
       "선수를 "
       "교체할 수 있어요."},
      {"an automatic game alone",
       ResolutionKind::ReplaceAutomatic,
       std::nullopt,
       {"대진 그대로 두기", "다른 선수 추천받기"},
       "현재 자동 대진은 READY로 올릴 수 없으며, 추천을 확인하기 전까지 원래 대진은 변경되지 "
       "않아요."},
      {"a direct game, a game behind it",
       ResolutionKind::BypassDirect,
       sameCourt,
       {"직접 대진 기다리기", "준비된 자동게임 먼저 올리기"},
       "직접 대진의 네 명과 첫 순번은 유지하고, 준비된 3번째 자동 대기게임만 먼저 올릴 수 있어요."},
      {"a direct game, a game of another court",
       ResolutionKind::BypassDirect,
       otherCourt,
       {"직접 대진 기다리기", "준비된 자동게임 먼저 올리기"},
       "직접 대진의 네 명과 첫 순번은 유지하고, 3번 코트의 준비된 자동게임만 가져올 수 있어요."},
      {"a direct game and nothing ready",
       ResolutionKind::WaitDirect,
       std::nullopt,
       {"직접 대진 기다리기"},
       "직접 대진의 네 명과 첫 순번은 유지했으며, 지금 먼저 올릴 수 있는 자동 대기게임도 없어요."},
  };
  // Every case uses court 2, the destination that the route text names.
  for (const auto& c : cases) {
    QueueResolutionPrompt prompt;
    prompt.kind = c.kind;
    prompt.courtNumber = 2;
    prompt.fallback = c.fallback;
    const Json view = presentQueueResolution(prompt, state);
    EXPECT_EQ(labelsOf(view["buttons"]), c.buttons) << c.what;
    EXPECT_EQ(view["impact"], c.impact) << c.what;
    // In every case the first button is the one that leaves the game waiting, and it takes the
    // focus.
    EXPECT_EQ(view["buttons"][0]["autofocus"], true) << c.what;
    // Title and icon depend only on whether the kind is ReplaceAutomatic; BypassDirect and
    // WaitDirect share the direct wording.
    EXPECT_EQ(view["title"], c.kind == ResolutionKind::ReplaceAutomatic
                                 ? "아직 다음 대진을 올릴 수 없어요"
                                 : "아직 다음 직접 대진을 올릴 수 없어요")
        << c.what;
    EXPECT_EQ(view["icon"], c.kind == ResolutionKind::ReplaceAutomatic ? "↻" : "↪") << c.what;
    // The fallback block is present exactly when a fallback was supplied.
    EXPECT_EQ(view.contains("fallback"), c.fallback.has_value()) << c.what;
  }
  // While busy, the second button's label is replaced by a computing note. The route joins the
  // fallback's source (court 3, waiting game 1) with the prompt's court 2, and the all-men game is
  // labelled men's doubles.
  QueueResolutionPrompt busy;
  busy.fallback = otherCourt;
  busy.courtNumber = 2;
  busy.busy = true;
  const Json view = presentQueueResolution(busy, state);
  EXPECT_EQ(labelsOf(view["buttons"])[1], "추천 계산 중…");
  EXPECT_EQ(view["fallback"]["mode"], "다른 코트에서 이동");
  EXPECT_EQ(view["fallback"]["route"], "3번 코트 대기 1번 → 2번 코트 READY");
  EXPECT_EQ(view["fallback"]["typeLabel"], "남자복식");
}

// Slot marks compare original, recommended and draft ids place by place. Slot 0 is m1→m5 with a
// draft of m5, so it is "추천". Slot 1 is m2 everywhere, so it is "유지". Slot 2 recommends m3 but the
// draft has m4, so it is "직접 변경". Slot 3 was empty and got the recommended m6, so it is "추천".
TEST(ResolutionView, EachPlaceOfTheReviewIsMarkedByWhereItsChoiceCameFrom) {
  auto state = eveningOf(plumora::testing::menAndWomen(6, 0));
  app::ReplacementReview review;
  review.courtNumber = 1;
  review.originalPlayerIds = {"m1", "m2", "m3", ""};
  review.recommendedPlayerIds = {"m5", "m2", "m3", "m6"};
  review.draftPlayerIds = {"m5", "m2", "m4", "m6"};
  EveningDerived derived;
  const Json view = presentReplacementReview(review, state, derived);
  std::vector<std::string> marks;
  for (const auto& slot : view["slots"]) marks.push_back(slot["mark"]);
  EXPECT_EQ(marks, (std::vector<std::string>{"추천", "유지", "직접 변경", "추천"}));
  // Places 0–1 are labelled TEAM A and places 2–3 TEAM B, each numbered from 1.
  EXPECT_EQ(view["slots"][0]["label"], "TEAM A · 1");
  EXPECT_EQ(view["slots"][3]["label"], "TEAM B · 2");
}

// Step 1 of 3 shows 33 percent; step 0 shows 8 rather than 0, so the bar is never empty. The
// kicker takes the court number 2 from the first field.
TEST(SaveDialogs, TheProgressBarNeverShowsLessThanASliverAndTheRecoveryItsWayBack) {
  app::SaveProgress progress{2, 1, 3, "단계", false};
  EXPECT_EQ(presentSaveProgress(progress)["percent"], 33);
  progress.step = 0;
  EXPECT_EQ(presentSaveProgress(progress)["percent"], 8);
  EXPECT_FALSE(presentSaveProgress(progress).contains("slowNote"));
  progress.slow = true;
  EXPECT_EQ(presentSaveProgress(progress)["slowNote"],
            "예약 충돌이 많아 조금 더 확인하고 있어요. 화면은 멈추지 않았습니다.");
  EXPECT_EQ(presentSaveProgress(progress)["kicker"], "COURT 2 · SAFE SAVE");

  // The back label follows resetEditor and the retry flag mirrors canRetry; flipping both changes
  // both outputs.
  app::RecoveryAlert alert{"제목", "메시지", "설명", true, false};
  EXPECT_EQ(presentRecoveryAlert(alert)["backLabel"], "편집으로 돌아가기");
  EXPECT_EQ(presentRecoveryAlert(alert)["retry"], true);
  alert.resetEditor = true;
  alert.canRetry = false;
  EXPECT_EQ(presentRecoveryAlert(alert)["backLabel"], "최신 대기판으로 돌아가기");
  EXPECT_EQ(presentRecoveryAlert(alert)["retry"], false);
}

}  // namespace
}  // namespace plumora::screens
