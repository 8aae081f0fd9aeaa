#include "screens/evening_derived.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::screens {
namespace {

using plumora::testing::game;
using plumora::testing::menAndWomen;

using plumora::testing::evening_time::kNow;
constexpr domain::Millis kMinute = 60'000;

// Twelve people an hour into the evening: a game in play on court 1, one waiting on
// court 2, two finished games behind them and one participant resting.
app::EveningState evening() {
  app::EveningState state;
  state.courtSettings =
      domain::CourtSettings{2, {1, 2}, domain::ShuttleMode::Collect, kNow - 60 * kMinute, "s"};
  state.roster = menAndWomen(6, 6);
  for (std::size_t i = 0; i < state.roster.size(); ++i) {
    auto& p = state.roster[i];
    p.joinedAt = p.availableSince = kNow - static_cast<domain::Millis>(50 - i) * kMinute;
  }
  state.roster[11].status = domain::ParticipantStatus::Resting;
  const auto& r = state.roster;
  auto playing = game("g1", 1, {r[0], r[6]}, {r[1], r[7]});
  playing.startedAt = kNow - 8 * kMinute;
  state.matches = std::vector<domain::CourtMatch>{playing};
  state.queues[2] = {game("q1", 2, {r[2], r[8]}, {r[3], r[9]})};
  for (int n = 0; n < 2; ++n) {
    domain::CompletedGame done;
    done.id = "history-" + std::to_string(n);
    done.matchId = "m" + done.id;
    done.roundId = "r" + done.id;
    done.courtNumber = 1;
    done.teamA = {r[n], r[6 + n]};
    done.teamB = {r[4], r[10]};
    done.startedAt = kNow - (40 - 15 * n) * kMinute;
    done.endedAt = done.completedAt = done.startedAt + 12 * kMinute;
    state.completedGames.push_back(done);
  }
  return state;
}

// Bringing the values to a later clock gives what deriving them anew at that clock gives.
TEST(EveningDerived, FollowingTheClockMatchesDerivingAgain) {
  const app::EveningState state = evening();
  const matching::HistoryIndex history(state.completedGames, state.courtSettings);
  for (const domain::Millis later : {kMinute, 7 * kMinute, 45 * kMinute}) {
    EveningDerived followed = deriveEvening(state, history, kNow, 1);
    followClock(followed, state, history, kNow + later, 2);
    EXPECT_EQ(followed, deriveEvening(state, history, kNow + later, 2)) << later / kMinute;
    EXPECT_NE(followed, deriveEvening(state, history, kNow, 2)) << "the clock shows";
  }
}

}  // namespace
}  // namespace plumora::screens
