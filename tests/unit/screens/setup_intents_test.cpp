/*
 * Drives the court setup wizard through the console harness: each test opens the console over a
 * working store, clicks or types into named regions, then checks the rendered regions, the session
 * state and what was stored. The wizard has two steps, first the court count and then the
 * numbering. Only an apply on step two writes court settings and closes the wizard. Tests that
 * call storeEvening or storeJson do so before open(), because open() reads the store to decide
 * whether to show the wizard, the board or the continue-or-new prompt.
 */
#include "console_fixture.h"

namespace plumora::screens {
namespace {

using testing::ConsoleHarness;
using testing::contains;
namespace keys = persistence::keys;

// Mixes the gtest fixture with ConsoleHarness so each TEST_F body can call open, click, enter,
// render and the session accessors directly.
class SetupIntentsTest : public ::testing::Test, public ConsoleHarness {};

// With nothing stored, open() starts on step one of the wizard. The edit-only return button is
// absent and the sidebar frame is not built.
TEST_F(SetupIntentsTest, AnEmptyStartShowsTheWizardAndItsFirstStep) {
  open();
  EXPECT_TRUE(session().setupOpen());
  const auto regions = render();
  EXPECT_TRUE(
      contains(regions.at("console-body"), "오늘의 설정은 이 브라우저에 자동으로 저장됩니다."));
  EXPECT_TRUE(contains(regions.at("setup-card"), "몇 개인가요?"));
  EXPECT_FALSE(contains(regions.at("setup-card"), "변경하지 않고 돌아가기"));
  // regions is a map keyed by region id, so this asks whether the sidebar region exists at all,
  // not what it contains.
  EXPECT_FALSE(regions.contains("frame-sidebar"));
}

TEST_F(SetupIntentsTest, TheCountIsLimitedOnEveryChangeAndAFractionIsRefusedOnSubmit) {
  open();
  // The count starts at 2. One decrease reaches the floor of 1, and the decrease button is then
  // rendered disabled.
  click("setup-card", "setup-count-down");
  EXPECT_EQ(setupCount(), "1");
  EXPECT_EQ(find("setup-card", "data-action", "setup-count-down").has("disabled"), true);

  // Typing 25 is clamped to the ceiling of 20 as soon as the input changes, not only at submit.
  enter("setup-card", "setup-count", "25");
  EXPECT_EQ(setupCount(), "20");
  // The page is told to show the limit in the box it typed in.
  const auto commands = console->takePageCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]["name"], "setValue");
  EXPECT_EQ(commands[0]["text"], "20");
  // click reports false when its target is disabled, so the increase button refuses to act at 20.
  EXPECT_FALSE(click("setup-card", "setup-count-up")) << "disabled at 20";

  // 2.5 is inside 1..20, so it is not rewritten and no setValue command is queued. The fraction is
  // refused only by setup-next, which keeps the wizard on step 1 and shows the range message.
  enter("setup-card", "setup-count", "2.5");
  EXPECT_TRUE(console->takePageCommands().empty());
  click("setup-card", "setup-next");
  EXPECT_TRUE(contains(region("setup-card"), "코트 수는 1개에서 20개 사이로 입력해 주세요."));
  EXPECT_EQ(setup().ui().step, 1);
  // Any change to the count clears the message left by the refused submit.
  click("setup-card", "setup-count-up");
  EXPECT_FALSE(contains(region("setup-card"), "코트 수는 1개에서")) << "a change clears the error";
  EXPECT_FALSE(store.get(keys::kCourts)) << "nothing is stored before the second step applies";
}

TEST_F(SetupIntentsTest, ARangeFromFiveForThreeCourtsEndsAtSeven) {
  open();
  // Count 3 with a start of 5 gives an end of 5 + 3 - 1 = 7.
  click("setup-card", "setup-count-up");  // 3
  click("setup-card", "setup-next");
  // Going back and forward keeps the count. After the round trip that follows typing the start,
  // step 2 shows the derived end of 7.
  click("setup-card", "setup-back");
  EXPECT_EQ(setup().ui().step, 1);
  click("setup-card", "setup-next");
  enter("setup-card", "setup-range-start", "5");
  click("setup-card", "setup-back");
  click("setup-card", "setup-next");
  const auto card = region("setup-card");
  EXPECT_EQ(find("setup-card", "data-input", "setup-range-end").attr("value"), "7");
  EXPECT_TRUE(contains(card, "3개 코트의 번호를 정해 주세요."));
  EXPECT_TRUE(contains(card, "<strong>3개 코트</strong>"));

  // An end below the start makes the preview show the check-needed flag, and apply refuses it with
  // the range message.
  enter("setup-card", "setup-range-end", "4");
  EXPECT_TRUE(contains(region("setup-card"), "확인 필요"));
  click("setup-card", "setup-apply");
  EXPECT_TRUE(contains(region("setup-card"), "시작 번호와 마지막 번호를 올바르게 입력해 주세요."));
  enter("setup-card", "setup-range-end", "7");
  EXPECT_FALSE(contains(region("setup-card"), "올바르게")) << "editing clears the error";

  // A valid apply closes the wizard and stores 5, 6 and 7. It then moves a fresh evening to the
  // Players view, with the sidebar built and the roster name field shown.
  click("setup-card", "setup-apply");
  EXPECT_FALSE(session().setupOpen());
  EXPECT_EQ(session().state().courtSettings->numbers, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(session().view(), app::OperatorView::Players);
  EXPECT_TRUE(contains(region("console-body"), "frame-sidebar"));
  EXPECT_TRUE(contains(region("roster-name"), "이름을 입력하세요"));
}

TEST_F(SetupIntentsTest, ACustomListIsCheckedAgainstTheCount) {
  open();
  click("setup-card", "setup-count-up");
  click("setup-card", "setup-next");
  // The range tab is the one pressed when step 2 first opens.
  EXPECT_EQ(find("setup-card", "data-action", "setup-numbering", {{"data-mode", "range"}})
                .attr("aria-pressed"),
            "true");
  click("setup-card", "setup-numbering", {{"data-mode", "custom"}});
  // A new evening starts the list from the count.
  EXPECT_EQ(find("setup-card", "data-input", "setup-custom").attr("value"), "1, 2, 3");
  // The text "1, 3.6  8" splits on the comma, the period and the spaces into four numbers. The
  // preview therefore counts 4 courts against a count of 3, and apply refuses the mismatch.
  enter("setup-card", "setup-custom", "1, 3.6  8");
  EXPECT_TRUE(contains(region("setup-card"), "4개 코트"));
  click("setup-card", "setup-apply");
  EXPECT_TRUE(
      contains(region("setup-card"), "코트 수는 3개인데 번호는 4개예요. 개수를 맞춰 주세요."));
  click("setup-card", "setup-numbering", {{"data-mode", "range"}});
  EXPECT_FALSE(contains(region("setup-card"), "개수를 맞춰")) << "switching clears the error";
  click("setup-card", "setup-numbering", {{"data-mode", "custom"}});
  // Spaces alone also separate numbers, and the typed order is kept: the stored list is 8, 3, 1,
  // not sorted.
  enter("setup-card", "setup-custom", "8 3 1");
  click("setup-card", "setup-apply");
  EXPECT_EQ(session().state().courtSettings->numbers, (std::vector<int>{8, 3, 1}));
}

TEST_F(SetupIntentsTest, TheEditWizardReturnsUnchangedOrAppliesKeepingTheSession) {
  // storeEvening without an age argument saves an evening at the current time, so open() shows no
  // wizard.
  storeEvening({2, 4, 6});
  open();
  ASSERT_FALSE(session().setupOpen());
  // Records an undo entry so the test can watch the wizard hide it and an unchanged return bring
  // it back.
  session().run([&] { session().rememberUndo("참가자 등록"); });
  ASSERT_TRUE(contains(region("console-undo"), "실행 취소"));
  // The edit button is reachable from the top frame here and from the sidebar further down.
  click("frame-top", "edit-court-setup");
  EXPECT_TRUE(session().setupOpen());
  EXPECT_TRUE(contains(region("setup-card"), "변경하지 않고 돌아가기"));
  EXPECT_FALSE(contains(region("console-undo"), "실행 취소")) << "the wizard stands alone";
  click("setup-card", "setup-cancel");
  EXPECT_FALSE(session().setupOpen());
  EXPECT_TRUE(contains(region("console-undo"), "실행 취소")) << "returning unchanged keeps it";
  EXPECT_EQ(session().state().courtSettings->numbers, (std::vector<int>{2, 4, 6}));

  click("frame-sidebar", "edit-court-setup");
  // 2, 4, 6 do not climb by one, so step 2 opens on the custom tab with the stored list filled in.
  click("setup-card", "setup-next");
  EXPECT_EQ(find("setup-card", "data-action", "setup-numbering", {{"data-mode", "custom"}})
                .attr("aria-pressed"),
            "true");
  EXPECT_EQ(find("setup-card", "data-input", "setup-custom").attr("value"), "2, 4, 6");
  click("setup-card", "setup-apply");
  // Applying in edit mode keeps the stored session id and lands on the Operations view rather than
  // Players.
  EXPECT_EQ(session().state().courtSettings->sessionId, "session-1700-abcdefghijk");
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
  EXPECT_TRUE(contains(region("operations-dashboard"), "오늘의 경기 운영판"));
}

TEST_F(SetupIntentsTest, YesterdaysEveningAsksAndANewOneKeepsTheWizardFields) {
  // An evening stored one day before kNow, together with a saved player, makes open() ask whether
  // to continue or start new.
  storeEvening({3, 4}, domain::ShuttleMode::Personal, kNow - kDay);
  storeJson(keys::kPlayers, domain::Json::array({domain::toJson(plumora::testing::man("a"))}));
  open();
  ASSERT_EQ(session().startState(), app::StartState::Prompt);
  const auto prompt = region("console-prompt");
  EXPECT_TRUE(contains(prompt, "2023년 11월 14일 (화)에 시작한 운영 기록입니다."));
  EXPECT_TRUE(contains(region("console-body"), "frame-sidebar")) << "the frame is built behind";

  // act sends the action with no element behind it. While the prompt is up the wizard is not
  // shown, so the action changes nothing and the stored numbers stay.
  act("setup-apply");
  EXPECT_FALSE(session().setupOpen()) << "no wizard action while it is not shown";
  EXPECT_EQ(session().state().courtSettings->numbers, (std::vector<int>{3, 4}));
  // Starting a new evening opens the wizard with the old count of 2 and the old personal shuttle
  // mode, and empties the roster.
  click("console-prompt", "start-new-evening");
  EXPECT_TRUE(session().setupOpen());
  // The prompt region is still rendered but holds only a newline.
  EXPECT_EQ(region("console-prompt"), "\n");
  EXPECT_EQ(setupCount(), "2");
  const auto card = region("setup-card");
  EXPECT_EQ(find("setup-card", "data-action", "setup-shuttle-mode", {{"data-mode", "personal"}})
                .attr("aria-checked"),
            "true");
  EXPECT_TRUE(session().state().roster.empty());
}

TEST_F(SetupIntentsTest, ContinuingKeepsTheEveningAndShowsTheBoardView) {
  storeEvening({1, 2}, domain::ShuttleMode::Collect, kNow - kDay);
  storeJson(keys::kPlayers, domain::Json::array({domain::toJson(plumora::testing::man("a"))}));
  open();
  click("console-prompt", "continue-previous-evening");
  EXPECT_EQ(session().startState(), app::StartState::Ready);
  EXPECT_EQ(session().state().roster.size(), 1u);
  EXPECT_TRUE(contains(region("operations-notice"), "이전 운영 상태를 그대로 이어서 사용합니다."));
}

TEST_F(SetupIntentsTest, TheFullscreenFailureIsASystemAlertOverTheWizard) {
  // windows.refuse makes the fake window refuse fullscreen. The failure arrives as exactly one
  // dialog alert rather than as text inside the wizard card.
  windows.refuse = true;
  open();
  click("console-body", "toggle-fullscreen");
  ASSERT_EQ(dialogs.alerts.size(), 1u);
  EXPECT_EQ(dialogs.alerts[0],
            "전체화면 전환을 완료하지 못했어요.\n창을 다시 선택한 뒤 전체화면 버튼을 눌러 주세요.");
  // Once refusal is lifted, the same button succeeds and relabels itself to leave fullscreen.
  windows.refuse = false;
  click("console-body", "toggle-fullscreen");
  EXPECT_TRUE(windows.fullscreen);
  EXPECT_EQ(find("console-body", "data-action", "toggle-fullscreen").attr("aria-label"),
            "전체화면 종료");
}

}  // namespace
}  // namespace plumora::screens
