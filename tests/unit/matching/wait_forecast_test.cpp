/*
 * Tests waitForecast, which gives an entry to each available player not in a current game. Players
 * in a waiting game get an estimated start from their court's state and the games ahead of theirs;
 * the rest are ranked by priority behind them. The Forecast fixture sets one court in each state
 * (playing, free, ready, ended), with queues placing p, r and t at different depths. Its history
 * holds a single 15-minute game, which sets the typical game length.
 */
#include "matching/wait_forecast.h"

#include <gtest/gtest.h>

#include <limits>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Participant;
using testing::game;
using testing::kMinute;
using testing::man;

using plumora::testing::fixed_time::kNow;

Participant availableSince(std::string id, domain::Millis since) {
  Participant p = man(std::move(id));
  p.availableSince = since;
  return p;
}

// A waiting game of `player` and three others who are not on the roster.
CourtMatch waitingWith(const Participant& player, int court, int index) {
  const std::string tag = std::to_string(court) + "-" + std::to_string(index);
  return game("q" + tag, court, {player, man("x" + tag)}, {man("y" + tag), man("z" + tag)});
}

CourtMatch waitingWithout(int court, int index) {
  return waitingWith(man("w" + std::to_string(court) + std::to_string(index)), court, index);
}

class Forecast : public ::testing::Test {
 protected:
  Forecast() {
    resting.status = domain::ParticipantStatus::Resting;
    playing.startedAt = kNow - 5 * kMinute;
    ended.startedAt = kNow - 20 * kMinute;
    ended.endedAt = kNow - 2 * kMinute;
    // Court 1 has been playing for 5 minutes, court 2 is free, court 3's game has not started, and
    // court 4's game ended 2 minutes ago.
    current = {playing, domain::freeCourt("free", 2), ready, ended};
    roster = {u1, p, resting, r, onCourt, t, finished, u2};
    queues[1] = {waitingWithout(1, 0), waitingWithout(1, 1), waitingWith(p, 1, 2)};
    queues[2] = {waitingWith(r, 2, 0)};
    queues[3] = {waitingWithout(3, 0), waitingWith(t, 3, 1)};
    queues[4] = {waitingWithout(4, 0), waitingWithout(4, 1), waitingWith(t, 4, 2)};
  }

  Participant p = man("p"), r = man("r"), t = man("t");
  Participant u1 = availableSince("u1", kNow - 60 * kMinute);
  Participant u2 = availableSince("u2", kNow - 30 * kMinute);
  Participant resting = man("resting");
  Participant onCourt = man("on-court"), finished = man("finished");
  CourtMatch playing = game("c1", 1, {onCourt, man("o2")}, {man("o3"), man("o4")});
  CourtMatch ready = game("c3", 3, {man("r1"), man("r2")}, {man("r3"), man("r4")});
  CourtMatch ended = game("c4", 4, {finished, man("e2")}, {man("e3"), man("e4")});
  std::vector<CourtMatch> current;
  domain::CourtQueues queues;
  // One 15-minute game of u1's sets the typical game to 15 minutes.
  std::vector<domain::CompletedGame> history{testing::completed(
      "R1", kNow - 20 * kMinute, {u1, man("h2")}, {man("h3"), man("h4")}, 15 * kMinute)};
  std::vector<Participant> roster;
};

TEST_F(Forecast, OrdersScheduledPlayersByEstimatedWaitThenTheRestByPriority) {
  // resting, on-court and finished get no entry: finished is still in court 4's ended game.
  const auto forecast =
      waitForecast(roster, HistoryIndex(history, std::nullopt), current, queues, kNow);
  struct Expected {
    std::string id;
    std::string label;
    std::string detail;
    std::int64_t order;
    bool scheduled;
  };
  // Unscheduled entries take order values just below this constant, so they sort after every
  // estimated wait.
  const std::int64_t last = 9007199254740991;
  // u1's wait reads 20 minutes, counted from the game in history rather than 60 from
  // availableSince; that game and the shorter wait rank u1 behind u2.
  const std::vector<Expected> expected{
      // A free court starts its next game at once.
      {"r", "다음 경기", "2번 코트 · 곧 시작", 0, true},
      // READY court: one typical game, then one more; equal to court 4's 0 + 2 x 15,
      // and the first found stays.
      {"t", "2번째 예정", "3번 코트 · 약 30분 후", 30 * kMinute, true},
      // 15 - 5 minutes left on court 1, then two typical games.
      {"p", "3번째 예정", "1번 코트 · 약 40분 후", 40 * kMinute, true},
      {"u2", "편성 대기 1순위", "현재 30분 대기 · 다음 자동 매칭 우선 고려", last - 2, false},
      {"u1", "편성 대기 2순위", "현재 20분 대기 · 다음 자동 매칭 우선 고려", last - 1, false},
  };
  ASSERT_EQ(forecast.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(forecast[i].player.id, expected[i].id) << i;
    EXPECT_EQ(forecast[i].label, expected[i].label) << i;
    EXPECT_EQ(forecast[i].detail, expected[i].detail) << i;
    EXPECT_EQ(forecast[i].order, expected[i].order) << i;
    EXPECT_EQ(forecast[i].scheduled, expected[i].scheduled) << i;
  }
}

TEST_F(Forecast, MinutesAreRoundedUpAndOneMinuteStillReadsAsStartingSoon) {
  const auto detailFor = [&](domain::Millis playedMs) {
    CourtMatch court1 = playing;
    court1.startedAt = kNow - playedMs;
    const std::vector<CourtMatch> board{court1};
    domain::CourtQueues one;
    one[1] = {waitingWith(p, 1, 0)};
    // p's game is first on court 1, so the estimate is what remains of the current 15-minute game.
    return waitForecast({p}, HistoryIndex(history, std::nullopt), board, one, kNow)[0].detail;
  };
  // 14 minutes played leaves 1 minute, which still reads as starting soon.
  EXPECT_EQ(detailFor(14 * kMinute), "1번 코트 · 곧 시작");
  // One millisecond less played leaves 1 minute plus 1 ms, which rounds up to 2 minutes.
  EXPECT_EQ(detailFor(14 * kMinute - 1), "1번 코트 · 약 2분 후");
  // A game past the typical length leaves nothing, so it again reads as starting soon.
  EXPECT_EQ(detailFor(60 * kMinute), "1번 코트 · 곧 시작");
}

TEST_F(Forecast, AStoredStartTooFarFromNowCountsAsAGameJustBegun) {
  for (const domain::Millis startedAt :
       {std::numeric_limits<domain::Millis>::min(), std::numeric_limits<domain::Millis>::max()}) {
    CourtMatch court1 = playing;
    court1.startedAt = startedAt;
    domain::CourtQueues one;
    one[1] = {waitingWithout(1, 0), waitingWith(p, 1, 1)};
    const auto entry =
        waitForecast({p}, HistoryIndex(history, std::nullopt), {court1}, one, kNow)[0];
    // A whole typical game for the current one, and one for the game ahead.
    EXPECT_EQ(entry.detail, "1번 코트 · 약 30분 후") << startedAt;
  }
}

}  // namespace
}  // namespace plumora::matching
