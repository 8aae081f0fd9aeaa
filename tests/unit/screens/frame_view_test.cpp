/*
 * Checks the frame's presenters: the first-care list, the roster overview, the top bar, the alert,
 * the undo notice and the round choices. Each test builds an evening with three courts numbered 1,
 * 3 and 6 and a session started an hour before kNow. It then presents JSON either straight from
 * the state or from deriveEvening at kNow, and compares single fields.
 */
#include "screens/frame/frame_view.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::screens {
namespace {

using domain::Json;
using plumora::testing::man;
using plumora::testing::woman;

using plumora::testing::evening_time::kNow;

// Sets every participant's joinedAt and availableSince to 600,000 ms, ten minutes, before kNow,
// which is the 10분 wait the rows read back; the session starts 3,600,000 ms, one hour, before
// kNow.
app::EveningState evening(std::vector<domain::Participant> roster,
                          domain::ShuttleMode mode = domain::ShuttleMode::Collect) {
  app::EveningState state;
  state.courtSettings =
      domain::CourtSettings{3, {1, 3, 6}, mode, kNow - 3'600'000, "session-1700000000000-k3j9x2"};
  for (auto& p : roster) p.joinedAt = p.availableSince = kNow - 600'000;
  state.roster = std::move(roster);
  return state;
}

TEST(FrameView, TheFirstCareListRanksAvailableParticipantsNotOnCourt) {
  auto state = evening({man("a"), man("b"), woman("c"), woman("d"), man("e")});
  state.roster[4].status = domain::ParticipantStatus::Resting;
  state.roster[0].availableSince = kNow - 1'800'000;  // waited longest
  // x and y are not in the roster, so only b and c are taken off the first-care list by this game.
  auto ready =
      plumora::testing::game("g", 1, {state.roster[1], state.roster[2]}, {man("x"), woman("y")});
  state.matches = std::vector{ready, domain::freeCourt("f3", 3), domain::freeCourt("f6", 6)};
  state.queues[3] = {
      plumora::testing::game("q", 3, {state.roster[3], man("z")}, {man("v"), woman("w")})};
  const Json care = presentFirstCare(deriveEvening(state, kNow, 1));
  ASSERT_EQ(care["rows"].size(), 2u) << "b and c are on court, e is resting";
  EXPECT_EQ(care["rows"][0]["name"], "선수-a");
  EXPECT_EQ(care["rows"][0]["line"], "0경기 · 30분 대기");
  EXPECT_EQ(care["rows"][0]["mark"], "🏸");
  // The second row is d, who is only queued on court 3; a queued game does not put someone on
  // court, but it does add 예정 1 to the line.
  EXPECT_EQ(care["rows"][1]["line"], "0경기 · 10분 대기 · 예정 1");
  EXPECT_EQ(care["rows"][1]["mark"], "·");
  // An empty roster yields a list marked empty rather than zero rows alone.
  EXPECT_EQ(presentFirstCare(deriveEvening(evening({}), kNow, 1))["empty"], true);
}

TEST(FrameView, TheRosterOverviewColoursByGenderAndStatus) {
  auto state = evening({man("a"), woman("b"), man("c"), woman("d", domain::Grade::S)});
  state.roster[2].status = domain::ParticipantStatus::Resting;
  state.roster[3].status = domain::ParticipantStatus::Left;
  const Json overview = presentRosterOverview(state);
  EXPECT_EQ(overview["count"], "4명");
  std::vector<std::string> dots;
  for (const auto& row : overview["rows"]) dots.push_back(row["dot"]);
  // Status wins over gender: the resting and left participants get their status as the dot, not
  // male or female.
  EXPECT_EQ(dots, (std::vector<std::string>{"male", "female", "resting", "left"}));
  EXPECT_EQ(overview["rows"][3]["detail"], "여 · S조");
  EXPECT_EQ(overview["rows"][3]["status"], "귀가");
}

TEST(FrameView, TheTopBarShowsTheSessionTheShuttlesAndTheCourts) {
  auto state = evening({});
  Json top = presentTopBar(state, deriveEvening(state, kNow, 1), false);
  // Only the last ten characters of the session id are shown.
  EXPECT_EQ(top["session"], "000-k3j9x2");
  EXPECT_TRUE(top["shuttle"].is_null()) << "no chip while nobody is registered";
  EXPECT_EQ(top["raffleDisabled"], true);
  EXPECT_EQ(top["courts"]["text"], "코트 3개 · 1, 3, 6번");
  EXPECT_EQ(top["liveTooltip"], "오늘의 게임 · 11월 15일 (수)");
  EXPECT_EQ(top["statisticsHref"],
            "/statistics?sessionId=session-1700000000000-k3j9x2&mode=offline");
  EXPECT_EQ(top["fullscreen"]["icon"], "⛶");

  auto shortOne = man("a");
  shortOne.shuttleRequired = 3;
  shortOne.shuttleSubmitted = 1;
  // Three shuttles required and one submitted give a shortage of 3 − 1 = 2, and passing true to
  // the top bar switches the fullscreen label to its exit form.
  state = evening({shortOne});
  top = presentTopBar(state, deriveEvening(state, kNow, 1), true);
  EXPECT_EQ(top["shuttle"]["look"], "shortage");
  EXPECT_EQ(top["shuttle"]["text"], "콕 부족 2");
  EXPECT_EQ(top["shuttle"]["tooltip"], "셔틀콕 필요 3개 · 제출 1개 · 부족 2개");
  EXPECT_EQ(top["fullscreen"]["label"], "전체화면 종료");

  // Once the submitted count reaches the required three, the chip reports the shuttles as ready.
  state.roster[0].shuttleSubmitted = 3;
  EXPECT_EQ(presentTopBar(state, deriveEvening(state, kNow, 1), false)["shuttle"]["text"],
            "콕 준비 완료");
  // In personal shuttle mode the chip takes its own look, whatever the counts.
  state = evening({man("a")}, domain::ShuttleMode::Personal);
  EXPECT_EQ(presentTopBar(state, deriveEvening(state, kNow, 1), false)["shuttle"]["look"],
            "personal");
}

TEST(FrameView, TheAlertTheUndoNoticeAndTheRounds) {
  EXPECT_TRUE(presentAlert(std::nullopt).is_null());
  const Json alert = presentAlert(app::OperationAlert{"제목", "내용", std::nullopt});
  EXPECT_EQ(alert, (Json{{"title", "제목"}, {"message", "내용"}}));
  app::UndoSnapshot undo;
  undo.label = "참가자 등록";
  EXPECT_EQ(presentUndoNotice(undo)["label"], "참가자 등록");
  // Five round options come back; index 2 holds value 3, the one passed in, and is the only one
  // checked as selected.
  const Json rounds = presentRounds(3);
  ASSERT_EQ(rounds.size(), 5u);
  EXPECT_EQ(rounds[2], (Json{{"value", "3"}, {"label", "대기 3라운드"}, {"selected", true}}));
}

}  // namespace
}  // namespace plumora::screens
