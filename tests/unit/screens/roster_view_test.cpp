/*
 * Checks the roster screen's presenters as pure functions. Each takes an EveningState built here
 * plus the values deriveEvening computes from it at kNow, and returns JSON whose fields are
 * compared directly, with no harness or rendering involved. The helpers build states with numbered
 * courts and participants who have been present for ten minutes, and finished games dated a week
 * back.
 */
#include "screens/roster/roster_view.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::screens {
namespace {

using domain::Json;
using domain::ShuttleStatus;
using plumora::testing::contributing;
using plumora::testing::man;
using plumora::testing::woman;

using plumora::testing::evening_time::kNow;

// Courts are numbered 1..courts. The evening started one hour (3,600,000 ms) before kNow, and
// every participant joined and became available 10 minutes (600,000 ms) before it. The roster is
// taken by value so its times can be set before it is moved in.
app::EveningState evening(std::vector<domain::Participant> roster, int courts = 2,
                          domain::ShuttleMode mode = domain::ShuttleMode::Collect) {
  app::EveningState state;
  std::vector<int> numbers;
  for (int n = 1; n <= courts; ++n) numbers.push_back(n);
  state.courtSettings = domain::CourtSettings{courts, numbers, mode, kNow - 3'600'000, "s"};
  for (auto& p : roster) p.joinedAt = p.availableSince = kNow - 600'000;
  state.roster = std::move(roster);
  return state;
}

// Builds a mixed game finished a week earlier (7 × 86,400,000 ms) that lasted the given minutes.
// The tag keeps ids and player ids distinct between games.
domain::CompletedGame finished(int minutes, const std::string& tag) {
  domain::CompletedGame g;
  g.id = "history-" + tag;
  g.matchId = "m-" + tag;
  g.roundId = "r-" + tag;
  g.teamA = {man("a" + tag), woman("b" + tag)};
  g.teamB = {man("c" + tag), woman("d" + tag)};
  g.startedAt = kNow - 7 * 86'400'000;
  g.endedAt = g.completedAt = g.startedAt + minutes * 60'000;
  return g;
}

// With no usable game the badge falls back to 15 minutes. A 2-minute and a 90-minute game are left
// out, and for the four games 10, 20, 30 and 40 the upper middle value, 30, is used.
TEST(RosterView, TheForecastBadgeReadsTheTypicalGameInMinutes) {
  struct Case {
    const char* name;
    std::vector<int> minutes;
    std::string badge;
  } cases[] = {
      {"no game yet", {}, "평균 15분 경기"},
      {"a 2-minute game is too short to count", {2}, "평균 15분 경기"},
      {"10, 20, 30, 40 minutes give the upper middle", {10, 20, 30, 40}, "평균 30분 경기"},
      {"a 90-minute game is too long to count", {90, 20}, "평균 20분 경기"},
  };
  for (const auto& c : cases) {
    auto state = evening({man("a")});
    for (std::size_t i = 0; i < c.minutes.size(); ++i) {
      state.completedGames.push_back(finished(c.minutes[i], std::to_string(i)));
    }
    const Json view = presentRosterForecast(state, deriveEvening(state, kNow, 1));
    EXPECT_EQ(view["forecast"]["badge"], c.badge) << c.name;
  }
}

TEST(RosterView, AnEmptyRosterShowsItsNoteInsteadOfTheForecast) {
  const auto state = evening({});
  const Json view = presentRosterForecast(state, deriveEvening(state, kNow, 1));
  EXPECT_EQ(view["emptyRoster"], true);
  EXPECT_FALSE(view.contains("forecast"));
}

// Required is 6 (3 + 3), with the exempt woman's 2 left out. Submitted is 5 + 1 = 6, so the
// shortage is 0 and the look is "ready".
TEST(RosterView, ShuttleTotalsLeaveExemptParticipantsOut) {
  const auto state = evening({contributing(man("a"), 3, 5, ShuttleStatus::Confirmed),
                              contributing(man("b"), 3, 1, ShuttleStatus::Pending),
                              contributing(woman("c"), 2, 0, ShuttleStatus::Exempt)});
  Json summary = presentRosterSummary(state, deriveEvening(state, kNow, 1));
  EXPECT_EQ(summary["shuttle"]["required"], "6");
  EXPECT_EQ(summary["shuttle"]["submitted"], "6");
  EXPECT_EQ(summary["shuttle"]["shortage"], "0");
  EXPECT_EQ(summary["shuttle"]["look"], "ready");
  EXPECT_EQ(summary["shuttle"]["line"], "필요한 셔틀콕이 모두 준비됐어요.");
  EXPECT_EQ(summary["shuttle"]["rule"], "남 3개 · 여 2개 기준");

  // A Personal-mode evening has no shuttle block at all.
  const auto personal = evening({man("a")}, 2, domain::ShuttleMode::Personal);
  summary = presentRosterSummary(personal, deriveEvening(personal, kNow, 1));
  EXPECT_TRUE(summary["shuttle"].is_null());
}

TEST(RosterView, TheGradeBoardCountsEveryStatusAndTheFillableCourts) {
  struct Case {
    const char* name;
    std::vector<domain::Participant> roster;
    int courts;
    std::string capacity;
    std::string headline;
  } cases[] = {
      {"three men and a woman fill no court",
       {man("a"), man("b"), man("c"), woman("d")},
       2,
       "복식 규칙에 맞는 4명부터 가능",
       "남복·여복·혼복이 가능한 4명이 필요해요"},
      {"two and two fill one of two courts",
       {man("a"), man("b"), woman("c"), woman("d")},
       2,
       "1개 코트 매칭 가능",
       "1개 코트의 게임을 만들 수 있어요"},
      {"two and two fill the only court",
       {man("a"), man("b"), woman("c"), woman("d")},
       1,
       "모든 코트 매칭 가능",
       "1개 코트의 게임을 만들 수 있어요"},
  };
  for (const auto& c : cases) {
    const auto state = evening(c.roster, c.courts);
    const auto derived = deriveEvening(state, kNow, 1);
    // Capacity says whether every court can be filled, while the headline counts the courts that
    // can be filled; with one court, two men and two women give "all courts".
    EXPECT_EQ(presentRosterSummary(state, derived)["gradeBoard"]["capacity"], c.capacity) << c.name;
    const Json actions = presentRosterActions(state, derived, app::MatchingState{}, "");
    EXPECT_EQ(actions["headline"], c.headline) << c.name;
    // "ready" only needs four registered people, so it stays true even when no court can be
    // filled.
    EXPECT_EQ(actions["ready"], true) << c.name << ": four are registered";
    EXPECT_EQ(actions["matchDisabled"], derived.fillableCourts == 0) << c.name;
  }

  // The grade rows count every status: the resting S-grade man makes "2명". Only the available line
  // leaves him out, giving one man and one woman.
  auto resting = man("r", domain::Grade::S);
  resting.status = domain::ParticipantStatus::Resting;
  const auto state = evening({man("a", domain::Grade::S), resting, woman("w", domain::Grade::E)});
  const Json board = presentRosterSummary(state, deriveEvening(state, kNow, 1))["gradeBoard"];
  EXPECT_EQ(board["rows"][0], (Json{{"grade", "S조"}, {"men", "2명"}, {"women", "0명"}}));
  // Row 5 is the E grade, where the single woman is counted.
  EXPECT_EQ(board["rows"][5]["women"], "1명");
  EXPECT_EQ(board["available"], "대기 가능 남 1명 · 여 1명");
  const Json few =
      presentRosterActions(state, deriveEvening(state, kNow, 1), app::MatchingState{}, "알림");
  // Three people are too few, so both ready and direct matching are off; the notice string is
  // passed through unchanged.
  EXPECT_EQ(few["ready"], false);
  EXPECT_EQ(few["directDisabled"], true);
  EXPECT_EQ(few["notice"], "알림");
}

TEST(RosterView, WhileAJobRunsTheMatchingButtonsWaitAndSaySo) {
  const auto state = evening({man("a"), man("b"), woman("c"), woman("d")});
  app::MatchingState matching;
  matching.busy = true;
  matching.waitingRounds = 5;
  const Json actions = presentRosterActions(state, deriveEvening(state, kNow, 1), matching, "");
  EXPECT_EQ(actions["matchLabel"], "계산 중...");
  EXPECT_EQ(actions["scheduleLabel"], "계산 중...");
  EXPECT_EQ(actions["matchDisabled"], true);
  EXPECT_EQ(actions["scheduleDisabled"], true);
  EXPECT_EQ(actions["roundsDisabled"], true);
  EXPECT_EQ(actions["directDisabled"], false) << "direct matching is no job";
  // With waitingRounds 5 the fifth option, index 4, is the one selected.
  EXPECT_EQ(actions["rounds"][4]["selected"], true);
}

TEST(RosterView, AParticipantCardShowsCountersShuttlesAndStatus) {
  auto exempt = contributing(woman("w"), 2, 1, ShuttleStatus::Exempt);
  exempt.name = "<b>윤지우</b>";
  exempt.status = domain::ParticipantStatus::Left;
  const Json card = presentParticipantCard(exempt, "게임 0 · 휴식 0", true);
  // The initial is the first character of the name as given, even when that character is markup.
  EXPECT_EQ(card["initial"], "<");
  EXPECT_EQ(card["colour"], "female");
  EXPECT_EQ(card["dimmed"], true);
  EXPECT_EQ(card["shuttle"]["chip"], "콕 면제");
  EXPECT_EQ(card["shuttle"]["choice"], "exempt");
  EXPECT_EQ(card["shuttle"]["label"], "<b>윤지우</b> 셔틀콕 제출 수량");
  EXPECT_EQ(card["statusChoice"], "left");
  EXPECT_EQ(card["removeLabel"], "<b>윤지우</b> 참가자 삭제");

  const auto pending = contributing(man("m"), 3, 1, ShuttleStatus::Pending);
  EXPECT_EQ(presentParticipantCard(pending, "", true)["shuttle"]["chip"], "콕 1/3");
  // Passing false as the third argument drops the shuttle block from the card.
  EXPECT_TRUE(presentParticipantCard(pending, "", false)["shuttle"].is_null());

  const Json shuttles = presentShuttleChoices("exempt")["options"];
  // The 14 options are the counts 0 to 12 followed by "exempt".
  ASSERT_EQ(shuttles.size(), 14u);
  EXPECT_EQ(shuttles[12], (Json{{"value", "12"}, {"label", "12개"}, {"selected", false}}));
  EXPECT_EQ(shuttles[13], (Json{{"value", "exempt"}, {"label", "면제"}, {"selected", true}}));
  EXPECT_EQ(presentStatusChoices("resting")["options"][1]["selected"], true);
}

TEST(RosterView, GradeGroupsHaveColumnsForBothGenders) {
  // A grade with no men and no women yields null, so empty groups render nothing.
  EXPECT_TRUE(presentGradeGroup(domain::Grade::A, 0, 0).is_null());
  const Json group = presentGradeGroup(domain::Grade::C, 2, 0);
  EXPECT_EQ(group["grade"], "C조");
  EXPECT_EQ(group["count"], "2명");
  EXPECT_EQ(group["men"]["count"], "2명");
  EXPECT_EQ(group["women"]["empty"], true);
}

// Roster name "KIM" marks profile "kim" as registered today, so that profile is not selectable. Of
// the two selected ids only p2 counts, and since every selectable profile is selected the toggle
// offers "clear all".
TEST(RosterView, TheProfileManagerMarksWhoIsRegisteredToday) {
  auto state = evening({man("a")});
  state.roster[0].name = "KIM";
  state.savedProfiles = {{"p1", "kim", domain::Gender::Man, domain::Grade::A, 1, 3},
                         {"p2", "Lee", domain::Gender::Woman, domain::Grade::B, 1, 2}};
  RosterUi ui;
  ui.selectedProfiles = {"p2", "p1"};
  const Json manager = presentProfileManager(state, ui);
  EXPECT_EQ(manager["count"], "2");
  EXPECT_EQ(manager["selectableCount"], "1명");
  EXPECT_EQ(manager["selectedCount"], "1") << "a registered profile does not count as selected";
  EXPECT_EQ(manager["toggleAllLabel"], "전체 해제");
  EXPECT_EQ(manager["rows"][0]["selectable"], false);
  EXPECT_EQ(manager["rows"][0]["registeredDetail"], "남 · A조");
  EXPECT_EQ(manager["rows"][1]["badge"], "W");

  ui.selectedProfiles.clear();
  EXPECT_EQ(presentProfileManager(state, ui)["toggleAllLabel"], "전체 선택");
  EXPECT_EQ(presentProfileManager(state, ui)["addDisabled"], true);
  state.savedProfiles.clear();
  // With no saved profiles the whole manager is null.
  EXPECT_TRUE(presentProfileManager(state, ui).is_null());
}

TEST(RosterView, TheResumeStripShowsOnlyWhileTheBoardHoldsSomething) {
  auto state = evening({man("a")});
  // With nothing on the board the strip is null. One running game, a free court and one queued
  // game give "1코트 · 대기게임 1개".
  EXPECT_TRUE(presentResumeStrip(deriveEvening(state, kNow, 1)).is_null());
  state.matches = std::vector{plumora::testing::mixedGame("g", 1, "1"), domain::freeCourt("f", 2)};
  state.queues[2] = {plumora::testing::mixedGame("q", 2, "2")};
  EXPECT_EQ(presentResumeStrip(deriveEvening(state, kNow, 1))["line"],
            "현재 경기 1코트 · 대기게임 1개를 그대로 이어갑니다.");
}

TEST(RosterView, TheFormLineAndTheCheckIn) {
  // An empty message shows the default note about browser-only storage; any other text is shown as
  // given.
  EXPECT_EQ(presentFormMessage("")["text"], "오늘 명단과 경기 기록은 이 브라우저에만 저장됩니다.");
  EXPECT_EQ(presentFormMessage("x")["text"], "x");
  auto woman2 = contributing(woman("w", domain::Grade::B), 2, 0, ShuttleStatus::Pending);
  woman2.name = "조서연";
  const Json dialog = presentCheckIn(PendingRegistration{woman2, false});
  EXPECT_EQ(dialog["detail"], "여 · B조");
  EXPECT_EQ(dialog["name"], "조서연님");
  EXPECT_EQ(dialog["required"], "2개");
  EXPECT_EQ(dialog["confirmLabel"], "2개 제출 완료");
  // No pending registration means no check-in dialog.
  EXPECT_TRUE(presentCheckIn(std::nullopt).is_null());
}

}  // namespace
}  // namespace plumora::screens
