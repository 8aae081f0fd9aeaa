/*
 * Tests for a participant's standing on the board and for the JSON view the phone page receives.
 * The shared evening() board has a game under way on court 1, a ready game on court 2 and an ended
 * game on court 3, with queued games behind courts 1 and 2. standingOf finds a participant's place
 * on that board and takes extra text from the forecast entry naming them. presentPhoneBoard turns
 * the board, roster and today's finished games into one JSON document.
 */
#include "phone/my_standing.h"

#include <gtest/gtest.h>

#include "phone/phone_board_view.h"
#include "support/players.h"

namespace plumora::phone {
namespace {

using testing::man;
using testing::woman;
using testing::fixed_time::kNow;

// Gives a game a start time and, optionally, an end time. A start without an end is a game under
// way, as g1 shows.
domain::CourtMatch played(domain::CourtMatch game, std::optional<domain::Millis> startedAt,
                          std::optional<domain::Millis> endedAt = std::nullopt) {
  game.startedAt = startedAt;
  game.endedAt = endedAt;
  return game;
}

// Marks a queued game as waiting.
domain::CourtMatch waiting(domain::CourtMatch game) {
  game.status = domain::MatchStatus::Waiting;
  return game;
}

// Four men by id, two per team, on the given court.
domain::CourtMatch quartet(const std::string& id, int court, const std::string& a,
                           const std::string& b, const std::string& c, const std::string& d) {
  return testing::game(id, court, {man(a), man(b)}, {man(c), man(d)});
}

// Court 1 is being played, court 2 has its READY game, court 3's game has ended; the
// queues hold the next games.
BoardRecords evening() {
  BoardRecords board;
  board.courtNumbers = {1, 2, 3};
  // g2 has no start time, so court 2 is ready. g3 has ended, so its players hold no game any more.
  board.matches = {
      played(quartet("g1", 1, "p1", "p2", "p3", "p4"), kNow - 60'000),
      quartet("g2", 2, "p5", "p6", "p7", "p8"),
      played(quartet("g3", 3, "done", "p14", "p15", "p16"), kNow - 900'000, kNow - 60'000)};
  // "twice" sits first in court 1's queue and second in court 2's, so the test can show which
  // place wins.
  board.queues[1] = {waiting(quartet("q11", 1, "next", "twice", "x1", "x2")),
                     waiting(quartet("q12", 1, "third", "x3", "x4", "x5")),
                     waiting(quartet("q13", 1, "fourth", "x6", "x7", "x8"))};
  board.queues[2] = {waiting(quartet("q21", 2, "y1", "y2", "y3", "y4")),
                     waiting(quartet("q22", 2, "twice", "y5", "y6", "y7"))};
  board.queues[3] = {};
  return board;
}

TEST(MyStanding, TellsEachParticipantWhereTheyStand) {
  const BoardRecords board = evening();
  matching::WaitForecastEntry nextForecast;
  nextForecast.player = man("next");
  nextForecast.label = "다음 경기";
  nextForecast.detail = "1번 코트 · 약 7분 후";
  nextForecast.scheduled = true;
  matching::WaitForecastEntry freeForecast;
  freeForecast.player = man("free");
  freeForecast.label = "편성 대기 2순위";
  freeForecast.detail = "현재 12분 대기 · 다음 자동 매칭 우선 고려";
  // Forecast entries are matched to participants by player. "next" takes its detail from its
  // entry, and "free" shows label and detail joined by " · ".
  const std::vector forecast = {nextForecast, freeForecast};

  auto resting = man("resting");
  resting.status = domain::ParticipantStatus::Resting;
  auto left = woman("left");
  left.status = domain::ParticipantStatus::Left;
  // p5 is resting but has the ready game on court 2.
  auto restingButCalled = man("p5");
  restingButCalled.status = domain::ParticipantStatus::Resting;

  struct Case {
    domain::Participant who;
    StandingKind kind;
    int court;
    int position;
    std::string title;
    std::string detail;
  };
  // Queue position 1 is the first queued game, and the count in the title follows the position:
  // "third" is at 2 and "fourth" at 3. Players on a court have position 0, and standings without a
  // game have court 0.
  const Case cases[] = {
      {man("p3"), StandingKind::Playing, 1, 0, "1번 코트에서 경기 중이에요",
       "경기가 끝나면 다음 순서를 알려 드릴게요."},
      {man("p6"), StandingKind::Ready, 2, 0, "2번 코트 경기 준비 — 코트로 와 주세요",
       "곧 시작해요."},
      // A game on court counts before the participant's own status.
      {restingButCalled, StandingKind::Ready, 2, 0, "2번 코트 경기 준비 — 코트로 와 주세요",
       "곧 시작해요."},
      {man("next"), StandingKind::Next, 1, 1, "1번 코트 다음 경기예요", "1번 코트 · 약 7분 후"},
      {man("third"), StandingKind::Waiting, 1, 2, "1번 코트 2번째 대기게임이에요", ""},
      {man("fourth"), StandingKind::Waiting, 1, 3, "1번 코트 3번째 대기게임이에요", ""},
      // In two queues: the earlier place wins.
      {man("twice"), StandingKind::Next, 1, 1, "1번 코트 다음 경기예요", ""},
      // The ended game holds nobody any more.
      {man("done"), StandingKind::NotScheduled, 0, 0, "아직 배정된 경기가 없어요", ""},
      {resting, StandingKind::Resting, 0, 0, "휴식 중이에요",
       "다시 참여하려면 운영자에게 말해 주세요."},
      {left, StandingKind::Left, 0, 0, "귀가로 표시되어 있어요", "오늘 함께해 주셔서 고마워요."},
      {man("free"), StandingKind::NotScheduled, 0, 0, "아직 배정된 경기가 없어요",
       "편성 대기 2순위 · 현재 12분 대기 · 다음 자동 매칭 우선 고려"},
  };
  for (const auto& c : cases) {
    const Standing standing = standingOf(c.who, board, forecast);
    EXPECT_EQ(standing.kind, c.kind) << c.who.id;
    EXPECT_EQ(standing.court, c.court) << c.who.id;
    EXPECT_EQ(standing.position, c.position) << c.who.id;
    EXPECT_EQ(standing.title, c.title) << c.who.id;
    EXPECT_EQ(standing.detail, c.detail) << c.who.id;
  }
}

// With court 1 left out of the configured courts, neither its game nor its queue counts. "twice"
// falls back to second place in court 2's queue, which is Waiting, not Next.
TEST(MyStanding, AGameOnACourtThatIsNotConfiguredDoesNotCount) {
  BoardRecords board = evening();
  board.courtNumbers = {2, 3};
  EXPECT_EQ(standingOf(man("p1"), board, {}).kind, StandingKind::NotScheduled);
  EXPECT_EQ(standingOf(man("next"), board, {}).kind, StandingKind::NotScheduled);
  EXPECT_EQ(standingOf(man("twice"), board, {}).kind, StandingKind::Waiting);
}

TEST(PhoneBoardView, ShowsCourtsAndEachParticipantsGamesToday) {
  PhoneBoardInput input;
  input.board = evening();
  auto named = man("p1");
  // A name with markup must reach the view unchanged.
  named.name = "<b>김&민</b>";
  input.roster = {named, man("next")};
  domain::CompletedGame earlier;
  // One finished game with p1 on team A, so p1 has one game today and "next" has none.
  earlier.courtNumber = 3;
  earlier.gameType = domain::GameType::Mens;
  earlier.teamA = {named, man("z1")};
  earlier.teamB = {man("z2"), man("z3")};
  earlier.startedAt = kNow - 3'000'000;
  earlier.endedAt = kNow - 2'000'000;
  input.gamesToday = {earlier};
  input.now = kNow;

  const domain::Json view = presentPhoneBoard(input);
  EXPECT_EQ(view["now"], kNow);
  EXPECT_EQ(view["summary"], (domain::Json{{"playing", 1}, {"ready", 2}, {"waiting", 5}}));
  ASSERT_EQ(view["courts"].size(), 3u);
  // Courts follow the configured order 1, 2, 3, with the phases playing, ready and done.
  EXPECT_EQ(view["courts"][0]["phase"], "playing");
  EXPECT_EQ(view["courts"][0]["startedAt"], kNow - 60'000);
  EXPECT_EQ(view["courts"][1]["phase"], "ready");
  EXPECT_EQ(view["courts"][1]["phaseLabel"], "준비");
  EXPECT_EQ(view["courts"][2]["phase"], "done");
  EXPECT_EQ(view["courts"][2]["phaseLabel"], "종료");
  EXPECT_EQ(view["courts"][0]["queue"].size(), 3u);
  // Queued players carry the display names made by the test helpers.
  EXPECT_EQ(view["courts"][0]["queue"][0]["teamA"][0]["name"], "선수-next");

  const auto& player = view["players"][0];
  EXPECT_EQ(player["name"], "<b>김&민</b>") << "data: the page sets it as text";
  EXPECT_EQ(player["standing"]["kind"], "playing");
  ASSERT_EQ(player["games"].size(), 1u);
  EXPECT_EQ(player["games"][0]["type"], "남자복식");
  EXPECT_EQ(view["players"][1]["games"].size(), 0u);
  // The dump is searched for a raw gender value, to show that only display words are sent.
  EXPECT_EQ(view.dump().find("\"gender\":\"man\""), std::string::npos) << "nothing but shown words";
}

}  // namespace
}  // namespace plumora::phone
