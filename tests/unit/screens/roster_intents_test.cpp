/*
 * Drives the roster screen the way an operator would, through ConsoleHarness: an evening is
 * stored, the screen is opened, and then clicks, typed values and keyboard acts go to named
 * regions by their data-action or data-input. Each test then checks the session's state, the
 * roster form message, the rendered region HTML and the page commands the console queued. Confirm
 * prompts are answered through the fake dialogs' preset answer, and the matching job only finishes
 * as the manual scheduler delivers posted work, so tests that start it must pump the scheduler.
 */
#include "console_fixture.h"

namespace plumora::screens {
namespace {

using testing::ConsoleHarness;
using testing::contains;
namespace keys = persistence::keys;
using domain::Json;

// Shares the harness's store, scheduler, dialogs and session across the helpers below.
class RosterIntentsTest : public ::testing::Test, public ConsoleHarness {
 protected:
  // Collect is the default mode, so tests that expect the shuttle check-in dialog need no
  // argument. The assertion fixes the players view as the starting point every test here works
  // from.
  void openEvening(domain::ShuttleMode mode = domain::ShuttleMode::Collect) {
    storeEvening({1, 2}, mode);
    open();
    ASSERT_EQ(session().view(), app::OperatorView::Players);
  }

  // The name goes through the text input, while gender and grade are picked by clicks carrying
  // data attributes; the defaults give a grade-C man.
  void fillForm(const std::string& name, const char* gender = "남", const char* grade = "C") {
    enter("roster-name", "roster-name", name);
    click("roster-choices", "set-gender", {{"data-gender", gender}});
    click("roster-choices", "set-grade", {{"data-grade", grade}});
  }

  std::string message() { return session().rosterMessage(); }
};

// In Personal mode a registration completes without a check-in dialog. The name is trimmed, and
// the participant is marked shuttle-exempt because they bring their own.
TEST_F(RosterIntentsTest, APersonalEveningRegistersAtOnceAndClearsTheForm) {
  openEvening(domain::ShuttleMode::Personal);
  fillForm("  김민준 ", "여", "A");
  click("roster-choices", "register");
  ASSERT_EQ(session().state().roster.size(), 1u);
  const auto& added = session().state().roster[0];
  EXPECT_EQ(added.name, "김민준");
  EXPECT_EQ(added.gender, domain::Gender::Woman);
  EXPECT_EQ(added.grade, domain::Grade::A);
  EXPECT_EQ(added.shuttleStatus, domain::ShuttleStatus::Exempt);
  EXPECT_EQ(message(), "김민준님을 등록했어요. 경기 입장 시 개인 셔틀콕을 챙겨 주세요.");
  EXPECT_EQ(roster().ui().name, "");
  // The box the operator typed in is emptied and takes the focus again.
  const auto commands = console->takePageCommands();
  // Exactly two commands are queued, and the order matters: the value is cleared first, then the
  // focus is given back.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0], (Json{{"name", "setValue"}, {"selector", "#roster-name"}, {"text", ""}}));
  EXPECT_EQ(commands[1], (Json{{"name", "focus"}, {"selector", "#roster-name"}}));
  EXPECT_TRUE(contains(region("roster-group-A"), "김민준"));
  EXPECT_TRUE(contains(region("sidebar-roster"), "김민준"));
}

// In Collect mode every registration stops at the check-in dialog. Each of the three choices gives
// its own message and closes the dialog, whose region then renders as a bare newline.
TEST_F(RosterIntentsTest, ACollectEveningAsksForTheShuttlesAndWordsEachChoice) {
  openEvening();
  // Name, the data-choice sent to the check-in, and the message expected afterwards.
  const std::tuple<const char*, const char*, std::string> choices[] = {
      {"a", "confirmed", "a님을 등록하고 셔틀콕 3개 제출을 확인했어요."},
      {"b", "pending", "b님을 등록했어요. 셔틀콕 제출은 나중에 확인해 주세요."},
      {"c", "exempt", "c님을 면제·별도 확인 상태로 등록했어요."},
  };
  for (const auto& [name, choice, said] : choices) {
    fillForm(name);
    click("roster-choices", "register");
    EXPECT_TRUE(contains(region("console-checkin"), "입장 전 셔틀콕을 확인해 주세요")) << name;
    EXPECT_TRUE(contains(region("console-checkin"), "3개 제출 완료"));
    click("console-checkin", "check-in", {{"data-choice", choice}});
    EXPECT_EQ(message(), said);
    EXPECT_EQ(region("console-checkin"), "\n");
  }
  EXPECT_EQ(session().state().roster.size(), 3u);
  // Required counts leave the exempt one out: 3 + 3.
  EXPECT_TRUE(contains(region("roster-summary"), "<dt>필요</dt><dd><strong>6</strong>개"));
  // The shortage is 3 because only "a" confirmed its 3 shuttles against the 6 required; the
  // pending "b" submitted none yet.
  EXPECT_TRUE(contains(region("roster-summary"), "<dt>부족</dt><dd><strong>3</strong>개"));
}

// Both the cancel button and the escape key close the check-in without adding anyone, and the
// typed name survives so the operator can register again.
TEST_F(RosterIntentsTest, ClosingTheCheckInAddsNobodyAndKeepsTheName) {
  openEvening();
  fillForm("이서준");
  click("roster-choices", "register");
  click("console-checkin", "cancel-check-in");
  EXPECT_TRUE(session().state().roster.empty());
  EXPECT_EQ(roster().ui().name, "이서준");
  click("roster-choices", "register");
  act("escape");
  EXPECT_TRUE(session().state().roster.empty());
  EXPECT_EQ(region("console-checkin"), "\n");
}

// Each refusal is reported in the form message and leaves the roster untouched. "박도윤 " counts as a
// duplicate of "박도윤" because names are trimmed before the comparison.
TEST_F(RosterIntentsTest, RefusalsAreFormMessagesAndChangeNothing) {
  openEvening(domain::ShuttleMode::Personal);
  click("roster-choices", "register");
  EXPECT_EQ(message(), "이름을 입력해 주세요.");
  fillForm("박도윤");
  click("roster-choices", "register");
  fillForm("박도윤 ");
  click("roster-choices", "register");
  EXPECT_EQ(message(), "같은 이름이 이미 있어요. 구분되는 이름을 입력해 주세요.");
  EXPECT_EQ(session().state().roster.size(), 1u);
  // Typing clears the message; more than twelve characters are not taken.
  enter("roster-name", "roster-name", "가나다라마바사아자차카타파하");
  EXPECT_EQ(message(), "");
  // The cap counts characters, not UTF-8 bytes: the 14 syllables are cut to the first 12.
  EXPECT_EQ(roster().ui().name, "가나다라마바사아자차카타");
}

// The saved profile is last used 10 ms before kNow, so loading it must move lastUsedAt forward to
// kNow.
TEST_F(RosterIntentsTest, ALoadedSuggestionIsRememberedUnlessTheNameIsTypedAgain) {
  storeJson(
      keys::kSavedProfiles,
      Json::array({domain::toJson(domain::SavedPlayerProfile{
          "profile-1", "Choi", domain::Gender::Woman, domain::Grade::B, kNow - 10, kNow - 10})}));
  openEvening(domain::ShuttleMode::Personal);
  act("open-suggestions");
  // Opening the suggestions with an empty name lists nothing.
  EXPECT_FALSE(contains(region("roster-name"), "불러오기")) << "nothing typed, nothing suggested";
  enter("roster-name", "roster-name", "CH");
  // "CH" brings up the profile named "Choi", so the match ignores case.
  EXPECT_TRUE(contains(region("roster-name"), "불러오기"));
  click("roster-name", "load-suggestion", {{"data-profile", "profile-1"}});
  EXPECT_EQ(message(), "Choi님의 여 · B조 정보를 불러왔어요.");
  EXPECT_EQ(roster().ui().gender, domain::Gender::Woman);
  EXPECT_TRUE(roster().ui().remember);
  EXPECT_EQ(session().state().savedProfiles[0].lastUsedAt, kNow);
  EXPECT_TRUE(contains(region("roster-choices"), "data-input=\"set-remember\" checked"));

  // Renaming after a load unchecks "remember", so registering "Choi2" neither adds a second
  // profile nor renames the loaded one.
  enter("roster-name", "roster-name", "Choi2");
  EXPECT_FALSE(roster().ui().remember) << "typing unchecks the box";
  click("roster-choices", "register");
  ASSERT_EQ(session().state().savedProfiles.size(), 1u);
  EXPECT_EQ(session().state().savedProfiles[0].name, "Choi") << "the profile is not updated";
}

TEST_F(RosterIntentsTest, SavedProfilesAreAddedDeletedAndCleared) {
  Json profiles = Json::array();
  for (const auto& [id, name] : {std::pair{"p1", "김"}, {"p2", "이"}, {"p3", "박"}}) {
    profiles.push_back(domain::toJson(
        domain::SavedPlayerProfile{id, name, domain::Gender::Man, domain::Grade::C, kNow, kNow}));
  }
  storeJson(keys::kSavedProfiles, profiles);
  openEvening();
  // With nothing selected the add button is disabled, so a click does nothing; only the direct act
  // reaches the handler and gives its message.
  click("roster-profiles", "add-selected-profiles");
  EXPECT_TRUE(session().state().roster.empty()) << "disabled with nothing selected";
  act("add-selected-profiles");
  EXPECT_EQ(message(), "오늘 명단에 추가할 저장 참가자를 선택해 주세요.");

  // Selecting p2, then "all", then unselecting p1 leaves p2 and p3 selected, so two people are
  // added and the selection is cleared.
  enter("roster-profiles", "toggle-profile", "true", {{"data-profile", "p2"}});
  click("roster-profiles", "toggle-all-profiles");
  EXPECT_TRUE(contains(region("roster-profiles"), "전체 해제"));
  enter("roster-profiles", "toggle-profile", "false", {{"data-profile", "p1"}});
  click("roster-profiles", "add-selected-profiles");
  EXPECT_EQ(message(), "2명을 오늘 참가 명단에 추가했어요. 셔틀콕 제출은 명단에서 확인해 주세요.");
  EXPECT_EQ(session().state().roster.size(), 2u);
  EXPECT_TRUE(roster().ui().selectedProfiles.empty());
  EXPECT_TRUE(contains(region("roster-profiles"), "오늘 등록됨"));

  // Deleting a profile removes only its saved record; the roster is untouched.
  click("roster-profiles", "delete-profile", {{"data-profile", "p1"}});
  EXPECT_EQ(message(), "김님의 저장 정보만 이 기기에서 삭제했어요.");
  // A "no" answer to the confirm leaves both profiles in place; a "yes" empties them, hides the
  // region and removes the stored key.
  dialogs.answer = false;
  click("roster-profiles", "delete-all-profiles");
  EXPECT_EQ(session().state().savedProfiles.size(), 2u) << "no: nothing happens";
  dialogs.answer = true;
  click("roster-profiles", "delete-all-profiles");
  EXPECT_EQ(dialogs.asked.back(),
            "이 기기에 기억한 참가자 정보를 모두 삭제할까요? 오늘 참가 명단은 유지됩니다.");
  EXPECT_TRUE(session().state().savedProfiles.empty());
  EXPECT_EQ(message(), "기억한 참가자 정보를 이 기기에서 모두 삭제했어요.");
  EXPECT_EQ(region("roster-profiles"), "\n");
  EXPECT_FALSE(store.get(keys::kSavedProfiles));
}

// The editor opens with the current male rule, 3. Applying rounds "4.4" down to 4, takes an empty
// field as 0, and closes the editor.
TEST_F(RosterIntentsTest, TheRuleEditorAppliesRoundedCounts) {
  openEvening();
  click("roster-choices", "toggle-rule-editor");
  EXPECT_EQ(find("roster-choices", "data-input", "rule-male").attr("value"), "3");
  enter("roster-choices", "rule-male", "4.4");
  enter("roster-choices", "rule-female", "");
  click("roster-choices", "apply-rule");
  EXPECT_EQ(session().state().shuttleRule, (domain::ShuttleRule{4, 0}));
  EXPECT_EQ(message(), "오늘 셔틀콕 기준을 남자 4개 · 여자 0개로 적용했어요.");
  EXPECT_FALSE(contains(region("roster-choices"), "rule-male"));
}

// The participant is registered as pending so that the card's contribution control has something
// to change.
TEST_F(RosterIntentsTest, TheCardControlsChangeTheParticipant) {
  openEvening();
  fillForm("정시우");
  click("roster-choices", "register");
  click("console-checkin", "check-in", {{"data-choice", "pending"}});
  const std::string id = session().state().roster[0].id;
  const std::map<std::string, std::string> card = {{"data-participant", id}};

  // The card controls are addressed by the participant id in data-participant; each change reports
  // the participant by name.
  enter("roster-group-C", "set-contribution", "3", card);
  EXPECT_EQ(message(), "정시우님의 셔틀콕 제출 수량을 3개로 변경했어요.");
  enter("roster-group-C", "set-contribution", "exempt", card);
  EXPECT_EQ(message(), "정시우님을 셔틀콕 면제·별도 확인 상태로 변경했어요.");
  enter("roster-group-C", "set-status", "resting", card);
  EXPECT_EQ(message(), "정시우님의 상태를 '잠시 휴식'로 변경했어요.");
  // A resting participant is dimmed on the card and shown with a resting dot in the sidebar.
  EXPECT_TRUE(contains(region("roster-group-C"), "participant-card is-dimmed"));
  EXPECT_TRUE(contains(region("sidebar-roster"), "dot-resting"));
  click("roster-group-C", "remove-participant", card);
  EXPECT_EQ(message(), "정시우님을 명단에서 제외했어요.");
  EXPECT_TRUE(session().state().roster.empty());
  EXPECT_TRUE(contains(region("roster-forecast"), "아직 참가자가 없어요"));

  // The undo notice brings the participant back.
  click("console-undo", "undo");
  EXPECT_EQ(session().state().roster.size(), 1u);
  EXPECT_EQ(message(), "'참가자 제외' 작업을 되돌렸어요.");
}

// Clearing the roster goes through the confirm dialog; a "no" leaves the one participant
// registered.
TEST_F(RosterIntentsTest, ClearingAsksFirst) {
  openEvening(domain::ShuttleMode::Personal);
  fillForm("a");
  click("roster-choices", "register");
  dialogs.answer = false;
  click("roster-summary", "clear-roster");
  EXPECT_EQ(session().state().roster.size(), 1u);
  dialogs.answer = true;
  click("roster-summary", "clear-roster");
  EXPECT_EQ(dialogs.asked.back(), "등록된 참가자를 모두 지울까요?");
  EXPECT_TRUE(session().state().roster.empty());
  EXPECT_EQ(message(), "참가자 명단을 비웠어요.");
}

// Two men and two women in Personal mode are enough for one game.
TEST_F(RosterIntentsTest, MatchingFromTheRosterRunsAJobAndOpensTheBoard) {
  openEvening(domain::ShuttleMode::Personal);
  for (const auto& [name, gender] : {std::pair{"a", "남"}, {"b", "남"}, {"c", "여"}, {"d", "여"}}) {
    fillForm(name, gender);
    click("roster-choices", "register");
  }
  enter("roster-actions", "set-rounds", "2");
  EXPECT_EQ(session().matchingState().waitingRounds, 2);

  // The job runs in the background: while it is busy the matching labels read "계산 중..." and the
  // schedule button is disabled.
  click("roster-actions", "match-current-games");
  ASSERT_TRUE(session().matchingState().busy);
  const auto busy = region("roster-actions");
  EXPECT_TRUE(contains(busy, "계산 중..."));
  EXPECT_TRUE(find("roster-actions", "data-action", "plan-full-schedule").has("disabled"));
  // Pumps at most 100 rounds of posted work, so a stuck job fails the assertions below instead of
  // hanging the test.
  for (int wait = 0; wait < 100 && session().matchingState().busy; ++wait) {
    scheduler.waitForPosted(100);
  }
  ASSERT_FALSE(session().matchingState().busy);
  ASSERT_TRUE(session().state().matches);
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
  // On success the board holds matches, the view switches to Operations, and an undo point
  // labelled as automatic re-matching is left.
  EXPECT_EQ(session().undoPoint()->label, "자동 재매칭");
}

// A stored board with a running game opens on Operations even though the stored admin view says
// players.
TEST_F(RosterIntentsTest, TheResumeStripReturnsToTheBoard) {
  storeEvening({1});
  auto board = plumora::testing::mixedGame("g", 1, "1");
  board.awaitingNextPromotion = false;
  storeJson(keys::kCurrentMatch, domain::toJson(domain::MatchBoard{{1}, {board}, {}}));
  store.set(keys::kAdminView, "players");
  open();
  ASSERT_EQ(session().view(), app::OperatorView::Operations) << "a board with a game opens on it";
  click("operations-dashboard", "show-view", {{"data-view", "players"}});
  click("roster-resume", "return-to-board");
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
  EXPECT_EQ(session().actionNotice(), "저장된 오늘의 경기 운영판으로 돌아왔어요.");
  // Returning also queues a scrollTop page command as its last command.
  EXPECT_EQ(console->takePageCommands().back()["name"], "scrollTop");
}

}  // namespace
}  // namespace plumora::screens
