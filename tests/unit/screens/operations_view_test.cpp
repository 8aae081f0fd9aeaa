/*
 * Tests the JSON models that the operations screen presenters build from one evening's state: the
 * dashboard, board header, court queue, court overview, attention row, pin guide, match summary,
 * first-care list and court row. Each test builds a state with the board fixture and, where
 * needed, derives it with deriveEvening at kNow. It then builds inputs with inputsFor or
 * inputsFrom, calls a presenter and checks single keys of the Json it returns. When a test changes
 * the state after deriving, it derives again before presenting.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "screens/frame/frame_view.h"
#include "screens/operations/court_queue_view.h"
#include "screens/operations/dashboard_view.h"
#include "screens/operations/match_board_view.h"

namespace plumora::screens {
namespace {

using namespace testing;
using domain::Json;
using plumora::testing::man;
using plumora::testing::menAndWomen;
using plumora::testing::woman;

// Every control that starts automatic matching must be enabled or disabled together: the dashboard
// match button, the schedule and round buttons, and each court queue's add button. They are
// enabled only when a court can be filled and no matching job is running.
TEST(OperationsView, EveryAutomaticMatchingControlFollowsTheFillableCourtCount) {
  // In each case the roster split and the busy flag are the inputs, and enabled is the state
  // expected of all five controls. The first two cases differ only by gender mix, and the third
  // keeps the fillable roster and only sets busy.
  struct Case {
    const char* name;
    int men;
    int women;
    bool busy;
    bool enabled;
  } cases[] = {
      {"three men and one woman fill no court", 3, 1, false, false},
      {"two men and two women fill one", 2, 2, false, true},
      {"a running job holds them all", 2, 2, true, false},
  };
  for (const auto& c : cases) {
    auto state = eveningOf(menAndWomen(c.men, c.women));
    // Two free courts with empty queues, so whether a court can be filled depends only on the
    // roster.
    state.matches = std::vector<CourtMatch>{freeCourtOn(1), freeCourtOn(2)};
    state.queues = {{1, {}}, {2, {}}};
    const auto derived = deriveEvening(state, kNow, 1);
    // busy goes into inputsFor, and only this disables every control in the third case.
    const auto inputs = inputsFor(state, c.busy);
    const Json dashboard = presentDashboard(state, derived, inputs);
    EXPECT_EQ(dashboard["matchDisabled"], !c.enabled) << c.name;
    EXPECT_EQ(dashboard["schedule"]["scheduleDisabled"], !c.enabled) << c.name;
    EXPECT_EQ(dashboard["schedule"]["roundDisabled"], !c.enabled) << c.name;
    for (const auto& game : *state.matches) {
      // The queue presenter gets only the matching inputs and the shared courtWaitingGame flag, so
      // both courts' add buttons follow the same inputs.
      const Json queue = presentCourtQueue(game.courtNumber, {}, {}, inputs.matching,
                                           inputs.available.courtWaitingGame);
      EXPECT_EQ(queue["add"]["disabled"], !c.enabled) << c.name << " court " << game.courtNumber;
    }
  }
}

// While busy, every matching label on the dashboard, header and queue switches to computing text
// and the rounds control is disabled. Rebuilding the inputs with busy false brings back the idle
// labels.
TEST(OperationsView, BusyControlsSayTheyAreComputing) {
  auto state = eveningOf(menAndWomen(4, 4));
  state.matches = std::vector<CourtMatch>{freeCourtOn(1), freeCourtOn(2)};
  const auto derived = deriveEvening(state, kNow, 1);
  auto inputs = inputsFor(state, true);
  const Json dashboard = presentDashboard(state, derived, inputs);
  EXPECT_EQ(dashboard["matchLabel"], "계산 중...");
  EXPECT_EQ(dashboard["schedule"]["scheduleLabel"], "계산 중...");
  EXPECT_EQ(dashboard["schedule"]["roundLabel"], "계산 중...");
  EXPECT_EQ(dashboard["schedule"]["roundsDisabled"], true);
  const Json header = presentBoardHeader(state, inputs);
  EXPECT_EQ(header["rematchLabel"], "계산 중...");
  EXPECT_EQ(header["roundLabel"], "계산 중...");
  EXPECT_EQ(header["busy"], true);
  const Json queue =
      presentCourtQueue(2, {}, {}, inputs.matching, inputs.available.courtWaitingGame);
  EXPECT_EQ(queue["add"]["label"], "자동매칭 계산 중...");

  // derived is reused because busy is passed only to inputsFor and is not part of the state.
  inputs = inputsFor(state, false);
  EXPECT_EQ(presentDashboard(state, derived, inputs)["matchLabel"], "현재 경기 자동 매칭");
  EXPECT_EQ(presentBoardHeader(state, inputs)["rematchLabel"], "다시 매칭하기");
  // Passing true directly as the waiting-game flag checks the idle label on its own, and the label
  // carries the court number 2.
  EXPECT_EQ(presentCourtQueue(2, {}, {}, inputs.matching, true)["add"]["label"],
            "2번 코트 대기게임 추가");
}

// Start-all gets a count suffix only when at least one court can start. With none, the label is
// bare, the button is disabled and the header leaves out the startable key entirely.
TEST(OperationsView, StartAllShowsTheStartableCountOnlyAboveZero) {
  auto state = eveningOf(menAndWomen(4, 4));
  const auto derived = deriveEvening(state, kNow, 1);
  auto inputs = inputsFor(state);
  EXPECT_EQ(presentDashboard(state, derived, inputs)["startAllLabel"], "전체 코트 시작");
  EXPECT_EQ(presentDashboard(state, derived, inputs)["startAllDisabled"], true);
  EXPECT_FALSE(presentBoardHeader(state, inputs).contains("startable"));
  EXPECT_EQ(presentBoardHeader(state, inputs)["startAllDisabled"], true);

  // startableCourts is set by hand with no ready game in the state, so the presenters take the
  // count from the inputs. One entry gives the suffix 1 and a value of 1 on the third tile.
  inputs.startableCourts = {2};
  const Json dashboard = presentDashboard(state, derived, inputs);
  EXPECT_EQ(dashboard["startAllLabel"], "전체 코트 시작 1");
  EXPECT_EQ(dashboard["startAllDisabled"], false);
  EXPECT_EQ(dashboard["tiles"][2],
            (Json{{"label", "시작 대기"}, {"value", "1"}, {"unit", "코트"}}));
  EXPECT_EQ(presentBoardHeader(state, inputs)["startable"], "1");
}

// Courts 1 and 2 are both ready but share m1, so only one of them may start. inputsFrom works out
// the startable courts from derived, and the count is 1, not 2.
TEST(OperationsView, TwoReadyCourtsSharingAPlayerLetOnlyTheFirstStart) {
  auto state = eveningOf(menAndWomen(4, 4), 3);
  state.matches = std::vector<CourtMatch>{ready(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          ready(gameOf(state, "g2", 2, {"m1", "w3", "m3", "w4"})),
                                          freeCourtOn(3)};
  const auto derived = deriveEvening(state, kNow, 1);
  const auto inputs = inputsFrom(state, derived);
  const Json dashboard = presentDashboard(state, derived, inputs);
  EXPECT_EQ(dashboard["startAllLabel"], "전체 코트 시작 1");
  EXPECT_EQ(dashboard["tiles"][2]["value"], "1");
  EXPECT_EQ(presentBoardHeader(state, inputs)["startable"], "1");
}

// The tiles show 12 on the roster and 1 playing court, since the done and ready courts do not
// count as running. Startable stays 0 despite ready court 3 because inputsFor supplies no
// startable courts. There are 3 queued games, one on court 1 and two on court 3, and the empty
// queue of court 2 adds nothing.
TEST(OperationsView, SummaryTilesCountTheRosterRunningCourtsAndWaitingGames) {
  auto state = eveningOf(menAndWomen(6, 6), 3);
  state.matches = std::vector<CourtMatch>{playing(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          done(gameOf(state, "g2", 2, {"m3", "w3", "m4", "w4"})),
                                          ready(gameOf(state, "g3", 3, {"m5", "w5", "m6", "w6"}))};
  state.queues = {{1, {gameOf(state, "q1", 1, {"m3", "w3", "m4", "w4"})}},
                  {2, {}},
                  {3,
                   {gameOf(state, "q2", 3, {"m1", "w1", "m2", "w2"}),
                    gameOf(state, "q3", 3, {"m3", "w3", "m4", "w4"})}}};
  const Json tiles =
      presentDashboard(state, deriveEvening(state, kNow, 1), inputsFor(state))["tiles"];
  EXPECT_EQ(tiles, (Json::array({{{"label", "오늘 참가"}, {"value", "12"}, {"unit", "명"}},
                                 {{"label", "경기 중"}, {"value", "1"}, {"unit", "코트"}},
                                 {{"label", "시작 대기"}, {"value", "0"}, {"unit", "코트"}},
                                 {{"label", "대기게임"}, {"value", "3"}, {"unit", "예정"}}})));
}

// The direct game buttons depend on the participant count: three participants disable them and
// four enable them.
TEST(OperationsView, TheDirectGameButtonsNeedFourParticipants) {
  const auto three = eveningOf(menAndWomen(2, 1));
  EXPECT_EQ(
      presentDashboard(three, deriveEvening(three, kNow, 1), inputsFor(three))["directDisabled"],
      true);
  const auto four = eveningOf(menAndWomen(2, 2));
  EXPECT_EQ(presentDashboard(four, deriveEvening(four, kNow, 1), inputsFor(four))["directDisabled"],
            false);
}

// Before any board exists, the first tile reads as empty with no assignment. Once matches are set,
// a done court shows ended and a playing court shows playing. A ready court and a free court both
// get the ready look but different words, and next counts that court's own queue.
TEST(OperationsView, TheCourtOverviewNamesEachCourtsStateAndQueue) {
  auto state = eveningOf(menAndWomen(6, 6), 4);
  EXPECT_EQ(presentCourtOverview(state)["tiles"][0]["word"], "비어 있음") << "no board yet";
  EXPECT_EQ(presentCourtOverview(state)["tiles"][0]["names"], "현재 배정 없음");
  state.matches = std::vector<CourtMatch>{done(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          playing(gameOf(state, "g2", 2, {"m3", "w3", "m4", "w4"})),
                                          ready(gameOf(state, "g3", 3, {"m5", "w5", "m6", "w6"})),
                                          freeCourtOn(4)};
  state.queues = {
      {1, {}}, {2, {gameOf(state, "q", 2, {"m1", "w1", "m2", "w2"})}}, {3, {}}, {4, {}}};
  const Json tiles = presentCourtOverview(state)["tiles"];
  struct Expected {
    const char* word;
    const char* look;
    const char* next;
  } expected[] = {{"종료", "ended", "다음 대기 0게임"},
                  {"경기 중", "playing", "다음 대기 1게임"},
                  {"준비", "ready", "다음 대기 0게임"},
                  {"비어 있음", "ready", "다음 대기 0게임"}};
  // courtNumber is a string, i + 1, so the tiles follow the match order of courts 1 to 4.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tiles[i]["courtNumber"], std::to_string(i + 1));
    EXPECT_EQ(tiles[i]["word"], expected[i].word) << i;
    EXPECT_EQ(tiles[i]["look"], expected[i].look) << i;
    EXPECT_EQ(tiles[i]["next"], expected[i].next) << i;
  }
  // The names are display names joined by a middle dot, in the order the game lists them.
  EXPECT_EQ(tiles[1]["names"], "선수-m3 · 선수-w3 · 선수-m4 · 선수-w4");
  EXPECT_EQ(tiles[3]["names"], "현재 배정 없음");
}

// With one man and one woman, nobody has a rest problem and player a heads the assign line. Once
// everyone rests, nobody is left waiting to be assigned.
TEST(OperationsView, TheAttentionRowNamesRestProtectionAndTheFirstToLookAfter) {
  auto state = eveningOf({man("a"), woman("b")});
  Json attention = presentAttention(deriveEvening(state, kNow, 1));
  EXPECT_EQ(attention["rest"]["headline"], "연속 휴식 이상 없음");
  EXPECT_EQ(attention["rest"]["line"], "현재 대기 순서가 안정적이에요.");
  EXPECT_EQ(attention["assign"]["headline"], "선수-a님 우선 확인");
  EXPECT_EQ(attention["assign"]["line"], "왼쪽 ‘먼저 챙길 사람’에서 다음 배정 순서를 확인하세요.");

  // The evening is derived again because presentAttention reads only the derived evening, not the
  // state.
  for (auto& p : state.roster) p.status = domain::ParticipantStatus::Resting;
  attention = presentAttention(deriveEvening(state, kNow, 1));
  EXPECT_EQ(attention["assign"]["headline"], "현재 대기자 없음");
}

// The pin guide is null until a board exists. With no pins it shows the empty mark, zero counts, a
// prompt and a disabled partial rematch. With a court or player pinned it shows the check mark,
// the counts and the message taken from the inputs.
TEST(OperationsView, ThePinGuideCountsPinsAndOffersThePartialRematch) {
  auto state = eveningOf(menAndWomen(6, 6), 3);
  EXPECT_TRUE(presentPinGuide(state, inputsFor(state)).is_null()) << "no board yet";
  state.matches = std::vector<CourtMatch>{ready(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          playing(gameOf(state, "g2", 2, {"m3", "w3", "m4", "w4"})),
                                          ready(gameOf(state, "g3", 3, {"m5", "w5", "m6", "w6"}))};
  Json guide = presentPinGuide(state, inputsFor(state));
  EXPECT_EQ(guide["mark"], "⌾");
  EXPECT_EQ(guide["pinned"], false);
  EXPECT_EQ(guide["counts"], "코트 0 · 선수 0 고정");
  EXPECT_EQ(guide["message"], "아래 코트 또는 선수의 ‘고정’ 버튼을 먼저 눌러 주세요.");
  EXPECT_EQ(guide["rematchDisabled"], true);

  state.lockedCourtNumbers = {1};
  state.lockedPlayerIds = {"m5"};
  auto inputs = inputsFor(state);
  // pinMessage comes from the matching inputs and is shown unchanged as the guide message.
  inputs.matching.pinMessage = "1번 코트의 네 선수를 모두 고정했어요.";
  guide = presentPinGuide(state, inputs);
  EXPECT_EQ(guide["mark"], "✓");
  EXPECT_EQ(guide["counts"], "코트 1 · 선수 1 고정");
  EXPECT_EQ(guide["message"], "1번 코트의 네 선수를 모두 고정했어요.");
  EXPECT_EQ(guide["rematchDisabled"], false) << "court 3 is READY and not pinned";

  // Court 2 is playing and does not count toward the ready courts, so pinning courts 1 and 3 is
  // enough to disable the rematch.
  state.lockedCourtNumbers = {1, 3};
  EXPECT_EQ(presentPinGuide(state, inputsFor(state))["rematchDisabled"], true)
      << "every READY court is pinned";
}

// With a ready court, a done court and a free court, the summary counts 2 courts in progress, 1
// waiting and 1 queued game. Only players who are neither on a game nor resting are listed as
// waiting, each with their grade.
TEST(OperationsView, TheMatchSummaryListsWhoWaitsForThisRound) {
  auto state = eveningOf(menAndWomen(5, 5), 3);
  state.roster[4].status = domain::ParticipantStatus::Resting;  // m5
  // m5 is given grade A so the test would show it if a resting player's grade ever appeared in the
  // waiting list.
  state.roster[4].grade = domain::Grade::A;
  state.roster[9].grade = domain::Grade::S;  // w5
  state.matches = std::vector<CourtMatch>{ready(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          done(gameOf(state, "g2", 2, {"m3", "w3", "m4", "w4"})),
                                          freeCourtOn(3)};
  state.queues = {{1, {gameOf(state, "q", 1, {"m3", "w3", "m4", "w4"})}}, {2, {}}, {3, {}}};
  const auto derived = deriveEvening(state, kNow, 1);
  const Json summary = presentMatchSummary(state, derived);
  EXPECT_EQ(summary["line"], "2개 코트 진행 · 1개 코트 대기 · 1개 대기게임 예정");
  EXPECT_EQ(summary["waiting"], "선수-w5(S조)")
      << "the DONE game's players and the resting one wait not";

  // The first-care list treats the games differently from the summary: a done game's player is
  // listed once, and a ready game's player not at all.
  const Json care = presentFirstCare(derived);
  std::vector<std::string> names;
  for (const auto& row : care["rows"]) names.push_back(row["name"]);
  EXPECT_EQ(std::count(names.begin(), names.end(), "선수-m1"), 0) << "on a READY game";
  EXPECT_EQ(std::count(names.begin(), names.end(), "선수-m3"), 1) << "a DONE game's player";
}

// m1 is in both queued games, so its line ends with the count 2. m4 is in neither, so its line has
// no queued part.
TEST(OperationsView, TheFirstCareListShowsQueuedGamesOnlyWhereThereAreSome) {
  auto state = eveningOf(menAndWomen(4, 4), 2);
  state.matches = std::vector<CourtMatch>{freeCourtOn(1), freeCourtOn(2)};
  state.queues = {{1, {gameOf(state, "q1", 1, {"m1", "w1", "m2", "w2"})}},
                  {2, {gameOf(state, "q2", 2, {"m1", "w3", "m3", "w4"})}}};
  const Json care = presentFirstCare(deriveEvening(state, kNow, 1));
  // Rows for other players are not checked.
  for (const auto& row : care["rows"]) {
    const std::string name = row["name"];
    const std::string line = row["line"];
    if (name == "선수-m1") {
      EXPECT_TRUE(line.ends_with(" · 예정 2")) << line;
    } else if (name == "선수-m4") {
      EXPECT_EQ(line.find("예정"), std::string::npos) << line;
    }
  }
}

// The row is null until matches exist, and after that it has one column per match and a label with
// the court count. Layout follows the listed cases: 1 court is single, 2 and 4 are pairs, and 3
// and 5 are thirds.
TEST(OperationsView, TheCourtRowLaysOutColumnsByCourtCount) {
  struct Case {
    int courts;
    const char* layout;
  } cases[] = {{1, "single"}, {2, "pairs"}, {3, "thirds"}, {4, "pairs"}, {5, "thirds"}};
  for (const auto& c : cases) {
    auto state = eveningOf(menAndWomen(2, 2), c.courts);
    EXPECT_TRUE(presentCourtRow(state).is_null());
    std::vector<CourtMatch> games;
    // One free court per number makes the column count equal the court count.
    for (int n = 1; n <= c.courts; ++n) games.push_back(freeCourtOn(n));
    state.matches = games;
    const Json row = presentCourtRow(state);
    EXPECT_EQ(row["layout"], c.layout) << c.courts;
    EXPECT_EQ(row["label"], std::to_string(c.courts) + "개 코트 매칭 결과");
    EXPECT_EQ(row["columns"].size(), static_cast<std::size_t>(c.courts));
  }
}

}  // namespace
}  // namespace plumora::screens
