/*
 * Tests the board's court-card and queue presenters on fixture evenings. Cases cover
 * presentCourtPhase's status and time block, presentBoardCourtCard's pins, marks and reserved
 * players, and presentCourtQueue's promote button, badges and item buttons. queueView wraps a
 * queue in a one-court board so its facts come from boardFacts, as they do on the screen. card
 * passes the pinned players, the reservations and the court pin with kNow.
 */
#include "screens/operations/court_card_view.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "screens/operations/court_queue_view.h"

namespace plumora::screens {
namespace {

using namespace testing;
using domain::Json;
using plumora::testing::menAndWomen;

// The queue as the board shows it under its current game, with the board's facts.
Json queueView(const CourtMatch& current, const std::vector<CourtMatch>& queue,
               const app::EveningState& state, bool canAdd = true) {
  // The board holds only this court, so its facts are the first and only entry of facts.courts.
  const board::BoardValue board{std::vector<CourtMatch>{current}, {{current.courtNumber, queue}}};
  const auto facts = board::boardFacts(board, state.roster);
  return presentCourtQueue(current.courtNumber, queue, facts.courts.at(0), {}, canAdd);
}

Json card(const CourtMatch& game, bool courtPinned = false,
          const std::vector<std::string>& pinnedPlayers = {},
          const std::map<std::string, int>& reserved = {}) {
  return presentBoardCourtCard(game, pinnedPlayers, reserved, {courtPinned, false, kNow});
}

TEST(CourtCardView, ThePhaseBlockFollowsTheCourtPhaseTable) {
  const auto state = eveningOf(menAndWomen(2, 2));
  const CourtMatch game = gameOf(state, "g", 1, {"m1", "w1", "m2", "w2"});
  // times lists start, end and elapsed as shown. A free court has none and shows its waiting block
  // instead.
  struct Case {
    const char* name;
    CourtMatch game;
    const char* status;
    std::vector<std::string> times;
    bool ready;
    bool playing;
  } cases[] = {
      {"free court", freeCourtOn(1), "WAIT", {}, false, false},
      {"READY", ready(game), "READY", {"--:--", "--:--", "00:00"}, true, false},
      {"PLAYING",
       playing(game, kNow - 65'000),
       "PLAYING",
       {"19:03", "--:--", "01:05"},
       false,
       true},
      {"DONE",
       done(game, kNow - 3'600'000, kNow - 1'000),
       "DONE",
       {"18:05", "19:04", "59:59"},
       false,
       false},
  };
  for (const auto& c : cases) {
    // The PLAYING game began 65'000 ms before kNow, so its elapsed time reads 01:05. The DONE game
    // ran from 3'600'000 ms to 1'000 ms before kNow, so it reads 59:59: the span between start and
    // end, not the time up to now.
    const Json phase = presentCourtPhase(c.game, kNow);
    EXPECT_EQ(phase["status"], c.status) << c.name;
    EXPECT_EQ(phase["ariaLabel"], "1번 코트 경기 시간") << c.name;
    // Only the matching phase carries a ready or playing key; DONE and a free court carry neither.
    EXPECT_EQ(phase.contains("ready"), c.ready) << c.name;
    EXPECT_EQ(phase.contains("playing"), c.playing) << c.name;
    if (c.times.empty()) {
      // A free court shows a waiting title and a line about the four participants it needs, and no
      // time rows.
      EXPECT_EQ(phase["free"]["title"], "참가자 대기 중") << c.name;
      EXPECT_EQ(phase["free"]["line"], "남복 · 여복 · 혼복 참가자 4명이 필요해요") << c.name;
      EXPECT_FALSE(phase.contains("times")) << c.name;
      continue;
    }
    ASSERT_EQ(phase["times"].size(), 3u) << c.name;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(phase["times"][i]["label"], (std::array{"시작", "종료", "소요"})[i]) << c.name;
      EXPECT_EQ(phase["times"][i]["value"], c.times[i]) << c.name << " " << i;
    }
  }
}

TEST(CourtCardView, PinButtonsCannotChangeOnceThePlayHasStarted) {
  const auto state = eveningOf(menAndWomen(2, 2));
  const CourtMatch game = gameOf(state, "g", 1, {"m1", "w1", "m2", "w2"});
  // Both a playing game and an ended game count as started.
  for (const auto& started : {playing(game), done(game)}) {
    const Json view = card(started);
    EXPECT_EQ(
        view["courtPin"],
        (Json{{"icon", "✓"}, {"label", "진행 중 고정"}, {"pressed", true}, {"disabled", true}}));
    EXPECT_EQ(view["pinnedLook"], true);
    // Every team-A player's pin is likewise shown pressed and disabled.
    for (const auto& row : view["teams"]["a"]) {
      EXPECT_EQ(row["pin"]["disabled"], true);
      EXPECT_EQ(row["pin"]["pressed"], true);
    }
  }
}

TEST(CourtCardView, CourtAndPlayerPinsOfAReadyGame) {
  const auto state = eveningOf(menAndWomen(2, 2));
  const CourtMatch game = gameOf(state, "g", 1, {"m1", "w1", "m2", "w2"});
  Json view = card(game);
  EXPECT_EQ(view["courtPin"]["icon"], "+");
  EXPECT_EQ(view["courtPin"]["label"], "코트 고정");
  EXPECT_EQ(view["courtPin"]["pressed"], false);
  EXPECT_EQ(view["pinnedLook"], false);
  // teams.a[0] is m1, since gameOf puts the first two ids in team A.
  const Json free = view["teams"]["a"][0]["pin"];
  EXPECT_EQ(free, (Json{{"text", "+ 고정"},
                        {"ariaLabel", "선수-m1 선수 고정"},
                        {"disabled", false},
                        {"pressed", false}}));

  // Pinning w1 alone marks team A's second row, w1, as pressed with the release label.
  view = card(game, false, {"w1"});
  EXPECT_EQ(view["teams"]["a"][1]["pin"]["text"], "✓ 고정됨");
  EXPECT_EQ(view["teams"]["a"][1]["pin"]["ariaLabel"], "선수-w1 선수 해제");
  EXPECT_EQ(view["teams"]["a"][1]["pin"]["pressed"], true);

  view = card(game, true);
  EXPECT_EQ(view["courtPin"]["icon"], "✓");
  EXPECT_EQ(view["courtPin"]["label"], "고정 해제");
  EXPECT_EQ(view["pinnedLook"], true);
  // A pinned court presses and disables the players' pins, as team B's first row shows.
  EXPECT_EQ(view["teams"]["b"][0]["pin"]["disabled"], true) << "the court pin holds the players";
  EXPECT_EQ(view["teams"]["b"][0]["pin"]["pressed"], true);

  EXPECT_TRUE(card(freeCourtOn(2))["courtPin"].is_null()) << "a free court has nothing to pin";
  EXPECT_FALSE(card(freeCourtOn(2)).contains("teams"));
}

TEST(CourtCardView, HeaderMarksAndReservedPlayers) {
  const auto state = eveningOf(menAndWomen(2, 2));
  // Court 3 with a manual origin and a bypass id gives the direct and bypass marks.
  CourtMatch game = gameOf(state, "g", 3, {"m1", "w1", "m2", "w2"});
  game.origin = domain::MatchOrigin::Manual;
  game.bypassForMatchId = "blocked";
  // w2 is reserved for court 4. With ids m1, w1, m2, w2, team B is m2 then w2, so the mark lands
  // on teams.b[1] and reads C4.
  const Json view = card(game, false, {}, {{"w2", 4}});
  EXPECT_EQ(view["typeLabel"], "혼합복식");
  EXPECT_EQ(view["direct"], true);
  EXPECT_EQ(view["bypass"], true);
  EXPECT_EQ(view["teams"]["b"][1]["reserved"],
            (Json{{"text", "⏳ 다음 · C4"}, {"tooltip", "4번 코트 직접 대진 예약"}}));
  EXPECT_FALSE(view["teams"]["a"][0].contains("reserved"));
  EXPECT_EQ(view["teams"]["a"][0]["gender"], "남");
  EXPECT_EQ(view["teams"]["a"][1]["genderLook"], "female");
  EXPECT_EQ(view["teams"]["a"][1]["grade"], "C조");
}

TEST(CourtQueueView, PromotingIsOfferedOnFreeAndEndedCourtsWithWaitingGames) {
  const auto state = eveningOf(menAndWomen(4, 4));
  const CourtMatch game = gameOf(state, "g", 1, {"m1", "w1", "m2", "w2"});
  const std::vector<CourtMatch> queue = {gameOf(state, "q", 1, {"m3", "w3", "m4", "w4"})};
  struct Case {
    const char* name;
    CourtMatch current;
    bool enabled;
  } cases[] = {{"free", freeCourtOn(1), true},
               {"DONE", done(game), true},
               {"READY", ready(game), false},
               {"PLAYING", playing(game), false}};
  // Promotion is enabled on a free court or a DONE one and disabled while the current game is
  // READY or PLAYING. The key is absent whenever the queue is empty.
  for (const auto& c : cases) {
    const Json view = queueView(c.current, queue, state);
    EXPECT_EQ(view["promote"]["disabled"], !c.enabled) << c.name;
    EXPECT_FALSE(queueView(c.current, {}, state).contains("promote"))
        << c.name << ": nothing to promote";
  }
}

TEST(CourtQueueView, BadgesOfWaitingGames) {
  const auto state = eveningOf(menAndWomen(4, 4));
  const auto four = gameOf(state, "auto", 1, {"m1", "w1", "m2", "w2"});
  auto direct = four;
  direct.origin = domain::MatchOrigin::Manual;
  auto neededTwo = direct;
  neededTwo.adjustmentStatus = domain::AdjustmentStatus::Needed;
  // Cutting each team to one player leaves two empty places.
  neededTwo.teamA.resize(1);
  neededTwo.teamB.resize(1);
  auto neededFour = four;
  // neededFour keeps all four players yet is still marked Needed.
  neededFour.adjustmentStatus = domain::AdjustmentStatus::Needed;
  auto refilled = four;
  refilled.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  refilled.adjustmentPlayerNames = std::vector<std::string>{"가", "나"};
  auto refilledNoNames = four;
  refilledNoNames.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  struct Case {
    const char* name;
    CourtMatch game;
    std::size_t position;
    std::vector<std::string> badges;
  } cases[] = {
      {"an automatic game", four, 1, {}},
      {"a direct game first: the active reservation", direct, 1, {"✦ 직접", "⏳ 예약"}},
      {"a direct game second", direct, 2, {"✦ 직접", "◌ 예약 전"}},
      {"a needed direct game first is no reservation", neededTwo, 1, {"✦ 직접", "⚠ 2명"}},
      {"four players still marked needed", neededFour, 1, {"⚠ 1명"}},
      {"refilled with two", refilled, 1, {"↻ 보충 2"}},
      {"refilled without names", refilledNoNames, 1, {"↻ 보충 1"}},
  };
  for (const auto& c : cases) {
    // The queue is filled with copies of the automatic game and the tested game goes last, so
    // position 2 puts it behind an automatic game.
    std::vector<CourtMatch> queue(c.position, four);
    queue[c.position - 1] = c.game;
    const Json item = queueView(freeCourtOn(1), queue, state)["items"][c.position - 1];
    std::vector<std::string> texts;
    for (const auto& badge : item["badges"]) texts.push_back(badge["text"]);
    EXPECT_EQ(texts, c.badges) << c.name;
  }
  // With two places empty, the names list the two players still in the game, m1 and m2, and then
  // the vacancy marker once.
  const Json needed = queueView(freeCourtOn(1), {neededTwo}, state)["items"][0];
  EXPECT_EQ(needed["names"], "선수-m1 · 선수-m2 · 공석");
  EXPECT_EQ(needed["needed"], true);
  EXPECT_EQ(needed["typeLabel"], "혼합복식");
  // A direct game first in the queue is an active reservation. Its badge tooltip says its four
  // players are protected from new automatic games.
  const Json reservation = queueView(freeCourtOn(1), {direct}, state)["items"][0];
  EXPECT_EQ(reservation["badges"][1]["tooltip"],
            "첫 순번 직접대진: 네 선수가 새 자동게임에서 보호됩니다");
  // The replacement line joins the adjustment names with commas after its label.
  const Json refill = queueView(freeCourtOn(1), {refilled}, state)["items"][0];
  EXPECT_EQ(refill["replaced"], "대체: 가, 나");
}

TEST(CourtCardView, PlayersOfAnActiveReservationCarryItsCourt) {
  // m1 plays the READY game on court 1 and is also in court 2's first waiting game, a direct one.
  auto state = eveningOf(menAndWomen(4, 4), 2);
  auto direct = gameOf(state, "d", 2, {"m1", "w3", "m3", "w4"});
  direct.origin = domain::MatchOrigin::Manual;
  state.matches = std::vector<CourtMatch>{ready(gameOf(state, "g1", 1, {"m1", "w1", "m2", "w2"})),
                                          freeCourtOn(2)};
  state.queues = {{1, {}}, {2, {direct}}};
  // The derived board supplies reservedCourtOf, which maps m1 to court 2, the way the screen
  // builds its inputs.
  const auto derived = deriveEvening(state, kNow, 1);
  const auto inputs = inputsFrom(state, derived);
  const Json view = card((*state.matches)[0], false, {}, inputs.reservedCourtOf);
  EXPECT_EQ(view["teams"]["a"][0]["reserved"]["text"], "⏳ 다음 · C2");
  // w1 is in no reservation, so w1's row carries no reserved mark.
  EXPECT_FALSE(view["teams"]["a"][1].contains("reserved"));
}

TEST(CourtQueueView, ItemButtonsAndTheirNames) {
  const auto state = eveningOf(menAndWomen(4, 4));
  const auto game = gameOf(state, "q", 2, {"m1", "w1", "m2", "w2"});
  // A game with no type falls back to the generic doubles label.
  CourtMatch untyped = game;
  untyped.gameType.reset();
  auto second = game;
  second.id = "q2";
  auto third = untyped;
  third.id = "q3";
  // canAdd false disables the add button; the count is given as a string.
  const Json view = queueView(freeCourtOn(2), {game, second, third}, state, false);
  EXPECT_EQ(view["ariaLabel"], "2번 코트 대기게임");
  EXPECT_EQ(view["count"], "3");
  const Json& items = view["items"];
  // The first item cannot move up and the last cannot move down.
  EXPECT_EQ(items[0]["upDisabled"], true);
  EXPECT_EQ(items[0]["downDisabled"], false);
  EXPECT_EQ(items[2]["upDisabled"], false);
  EXPECT_EQ(items[2]["downDisabled"], true);
  EXPECT_EQ(items[2]["typeLabel"], "복식");
  EXPECT_EQ(items[1]["upLabel"], "2번 코트 대기게임을 위로 이동");
  EXPECT_EQ(items[1]["downLabel"], "2번 코트 대기게임을 아래로 이동");
  EXPECT_EQ(items[1]["deleteLabel"], "2번 코트 2번째 대기게임 삭제");
  EXPECT_EQ(view["add"]["ariaLabel"], "2번 코트에 자동 대기게임 추가");
  EXPECT_EQ(view["add"]["disabled"], true);
  EXPECT_EQ(queueView(freeCourtOn(2), {}, state)["empty"], true);
}

}  // namespace
}  // namespace plumora::screens
