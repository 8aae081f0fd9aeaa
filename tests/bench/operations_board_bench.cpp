// The operator window on the board at the size of a big hall: 400 participants, 20
// courts with five waiting games each and 10 000 completed games. A pin pressed (the
// evening changes, so every region is rendered again), the page loaded again (every
// region rendered and sent) and a clock tick (only the cards of courts in play change,
// and only they are sent).
#include <benchmark/benchmark.h>

#include <string>

#include "app/operator_session.h"
#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "support/operator_window_rig.h"
#include "support/players.h"

namespace {

using namespace plumora;

// A fixed clock value. Every time in the roster, board and history is an offset from it, so each
// run builds the same evening.
constexpr domain::Millis kNow = 1'700'042'700'000;
constexpr int kParticipants = 400;
constexpr int kCourts = 20;
constexpr int kWaitingGames = 5;
constexpr int kCompletedGames = 10'000;

// Players alternate man and woman by parity, and grades cycle through kAllGrades[i % 6]. Join
// times are staggered by one second from an hour before kNow: p0 at kNow - 3 600 000 and p399 at
// kNow - 3 201 000. Every player has all three shuttles submitted and confirmed.
std::vector<domain::Participant> roster() {
  std::vector<domain::Participant> players;
  for (int i = 0; i < kParticipants; ++i) {
    auto p = i % 2 ? testing::woman("p" + std::to_string(i), domain::kAllGrades[i % 6])
                   : testing::man("p" + std::to_string(i), domain::kAllGrades[i % 6]);
    p.name = "참가자" + std::to_string(i);
    p.joinedAt = p.availableSince = kNow - 3'600'000 + i * 1000;
    p.shuttleRequired = 3;
    p.shuttleSubmitted = 3;
    p.shuttleStatus = domain::ShuttleStatus::Confirmed;
    players.push_back(p);
  }
  return players;
}

domain::CourtMatch gameOf(const std::vector<domain::Participant>& players, std::string id,
                          int court, int first) {
  // Indices wrap modulo 400, so a game starting at 398 would take players 398, 399, 0 and 1.
  const auto at = [&](int k) { return players[static_cast<std::size_t>(k % kParticipants)]; };
  return testing::game(std::move(id), court, {at(first), at(first + 1)},
                       {at(first + 2), at(first + 3)});
}

// Ten courts in play, five READY, five ended; the queues hold other people.
domain::MatchBoard board(const std::vector<domain::Participant>& players) {
  domain::MatchBoard board;
  for (int court = 1; court <= kCourts; ++court) {
    board.courtNumbers.push_back(court);
    // The current games take players 0 to 79, four per court: court 20 gets 76 to 79.
    auto game = gameOf(players, "current-" + std::to_string(court), court, (court - 1) * 4);
    // Courts 1 to 10 started `court` minutes ago. Courts 11 to 15 have no start. Courts 16 to 20
    // started 20 minutes ago, ended one minute ago and wait for promotion.
    if (court <= 10) game.startedAt = kNow - court * 60'000;
    if (court > 15) {
      game.startedAt = kNow - 1'200'000;
      game.endedAt = kNow - 60'000;
      game.awaitingNextPromotion = true;
    }
    board.matches.push_back(game);
    auto& queue = board.queues[court];
    for (int i = 0; i < kWaitingGames; ++i) {
      // `*` and `%` bind left to right, so this is 80 + (((court - 1) * 5 + i) * 4 % 316). The
      // first player runs from 80 to 392, which keeps queued players at 80 to 395, apart from the
      // current games. Court 16, game 4 gives 316 % 316 = 0, so it starts at 80 again.
      const int first = kCourts * 4 + ((court - 1) * kWaitingGames + i) * 4 % (kParticipants - 84);
      queue.push_back(
          gameOf(players, "wait-" + std::to_string(court) + "-" + std::to_string(i), court, first));
    }
  }
  return board;
}

std::vector<domain::CompletedGame> history(const std::vector<domain::Participant>& players) {
  std::vector<domain::CompletedGame> games;
  games.reserve(kCompletedGames);
  for (int n = 0; n < kCompletedGames; ++n) {
    // 10 000 games on 20 courts make 500 rounds of one game per court.
    const int round = n / kCourts;
    const int court = n % kCourts + 1;
    // Taking the first player modulo 396 keeps first + 3 at or below 398, so the wrap in `at` is
    // never needed. For example, n = 21 is round 1, and (84 + 1) % 396 = 85 gives players 85 to
    // 88.
    const auto game = gameOf(players, "m" + std::to_string(n), court, (n * 4 + round) % 396);
    domain::CompletedGame g;
    g.id = "history-" + std::to_string(n);
    g.matchId = game.id;
    g.roundId = "round-" + std::to_string(round);
    g.courtNumber = court;
    g.gameType = *game.gameType;
    g.teamA = game.teamA;
    g.teamB = game.teamB;
    // Rounds start six seconds apart and each game lasts ten minutes. Round 0 starts 3 500 s
    // before kNow and ends 2 900 s before it.
    g.startedAt = kNow - 3'500'000 + round * 6'000;
    g.endedAt = g.completedAt = g.startedAt + 600'000;
    games.push_back(g);
  }
  return games;
}

// Everything is written into the rig's store before loadPage, so the first load already sees the
// whole evening. advance(0) runs only what is already due, without moving the clock, before any
// timing starts.
struct BoardWindow : testing::OperatorWindowRig {
  BoardWindow() : OperatorWindowRig(kNow) {
    const auto players = roster();
    std::vector<int> numbers;
    for (int n = 1; n <= kCourts; ++n) numbers.push_back(n);
    persistence::writeRoster(store, players);
    persistence::writeGameHistory(store, history(players));
    persistence::writeCourtSettings(
        store, {kCourts, numbers, domain::ShuttleMode::Collect, kNow - 4'000'000, "session-bench"});
    persistence::writeStoredBoard(store, board(players));
    persistence::writeOperatorView(store, persistence::OperatorView::Operations);
    loadPage();
    scheduler.advance(0);
  }
};

// Each iteration toggles the pin on court 12, so successive iterations pin and unpin it.
// kAvgIterations divides the byte total by the iteration count.
void BM_BoardEveryRegion(benchmark::State& run) {
  BoardWindow window;
  for (auto _ : run) {
    // A pin changes the evening: every derived value and every region is made again.
    window.runtime.intent("toggle-court-pin", {{"court", "12"}});
  }
  run.counters["bytes"] =
      benchmark::Counter(static_cast<double>(window.bytesSent), benchmark::Counter::kAvgIterations);
  run.SetLabel("400 participants, 20 courts x 5 waiting games, 10 000 completed games");
}
BENCHMARK(BM_BoardEveryRegion)->Unit(benchmark::kMillisecond);

void BM_BoardPageLoad(benchmark::State& run) {
  BoardWindow window;
  // The counters are zeroed so the regions and bytes of the constructor's load are not counted.
  window.bytesSent = window.regionsSent = 0;
  for (auto _ : run) {
    // The page loads again: every region is rendered and sent, none reused.
    window.loadPage();
  }
  run.counters["regions"] = benchmark::Counter(static_cast<double>(window.regionsSent),
                                               benchmark::Counter::kAvgIterations);
  run.counters["bytes"] =
      benchmark::Counter(static_cast<double>(window.bytesSent), benchmark::Counter::kAvgIterations);
  run.SetLabel("the same board: the page loaded again, every region sent");
}
BENCHMARK(BM_BoardPageLoad)->Unit(benchmark::kMillisecond);

void BM_BoardClockTick(benchmark::State& run) {
  BoardWindow window;
  window.bytesSent = window.regionsSent = 0;
  for (auto _ : run) {
    // Each tick moves the clock by one playing period. Per the header, only the cards of courts 1
    // to 10, which are started and not ended, should be rendered and sent.
    window.scheduler.advance(app::OperatorSession::kClockPlayingPeriodMs);
  }
  run.counters["regions"] = benchmark::Counter(static_cast<double>(window.regionsSent),
                                               benchmark::Counter::kAvgIterations);
  run.counters["bytes"] =
      benchmark::Counter(static_cast<double>(window.bytesSent), benchmark::Counter::kAvgIterations);
  run.SetLabel("the same board, ten courts in play: one tick");
}
BENCHMARK(BM_BoardClockTick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
