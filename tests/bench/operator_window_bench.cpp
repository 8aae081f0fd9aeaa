// The operator window with 400 participants on the roster view: a render of every
// region after the clock moved, and a status change from the intent to the regions
// sent to the page.
#include <benchmark/benchmark.h>

#include <string>

#include "app/operator_session.h"
#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "support/operator_window_rig.h"
#include "support/players.h"

namespace {

using namespace plumora;

constexpr domain::Millis kNow = 1'700'042'700'000;
constexpr int kParticipants = 400;

std::vector<domain::Participant> roster() {
  std::vector<domain::Participant> players;
  for (int i = 0; i < kParticipants; ++i) {
    auto p = i % 2 ? testing::woman("p" + std::to_string(i), domain::kAllGrades[i % 6])
                   : testing::man("p" + std::to_string(i), domain::kAllGrades[i % 6]);
    p.name = "참가자" + std::to_string(i);
    p.joinedAt = p.availableSince = kNow - 3'600'000 + i * 1000;
    p.shuttleRequired = 3;
    // Submitted shuttles cycle 0, 1, 2, 3, so only players with i % 4 == 3 reach the required
    // three and are Confirmed. The rest stay Pending.
    p.shuttleSubmitted = i % 4;
    p.shuttleStatus =
        p.shuttleSubmitted >= 3 ? domain::ShuttleStatus::Confirmed : domain::ShuttleStatus::Pending;
    players.push_back(p);
  }
  return players;
}

// Forty finished rounds of four courts today.
std::vector<domain::CompletedGame> history(const std::vector<domain::Participant>& players) {
  std::vector<domain::CompletedGame> games;
  for (int round = 0; round < 40; ++round) {
    for (int court = 1; court <= 4; ++court) {
      // Each round uses 16 consecutive players starting at round * 16 + 4. The modulo 396 keeps
      // first + 3 within the roster. For example, round 1, court 2 gives 24, so players 24 to 27.
      const int first = (round * 16 + court * 4) % (kParticipants - 4);
      domain::CompletedGame g;
      g.id = "history-" + std::to_string(round) + "-" + std::to_string(court);
      g.matchId = "m" + g.id;
      g.roundId = "round-" + std::to_string(round);
      g.courtNumber = court;
      g.gameType = domain::GameType::Custom;
      g.teamA = {players[first], players[first + 1]};
      g.teamB = {players[first + 2], players[first + 3]};
      // Round r starts r minutes after a point 3 000 s before kNow and lasts 15 minutes. Round 0
      // ends 2 100 s before kNow.
      g.startedAt = kNow - 3'000'000 + round * 60'000;
      g.endedAt = g.completedAt = g.startedAt + 900'000;
      games.push_back(g);
    }
  }
  return games;
}

// Four courts and no stored board are set up, and the window opens on the Players view, so the
// roster regions dominate the render.
struct OperatorWindow : testing::OperatorWindowRig {
  OperatorWindow() : OperatorWindowRig(kNow) {
    const auto players = roster();
    persistence::writeRoster(store, players);
    persistence::writeGameHistory(store, history(players));
    persistence::writeCourtSettings(
        store, {4, {1, 2, 3, 4}, domain::ShuttleMode::Collect, kNow - 4'000'000, "session-bench"});
    persistence::writeOperatorView(store, persistence::OperatorView::Players);
    loadPage();
  }
};

void BM_OperatorWindowRender(benchmark::State& run) {
  OperatorWindow window;
  for (auto _ : run) {
    // The values read against the clock move, and the regions that show them are
    // rendered again.
    window.scheduler.advance(app::OperatorSession::kClockIdlePeriodMs);
  }
  benchmark::DoNotOptimize(window.bytesSent);
  run.SetLabel("400 participants, roster view, every region rendered");
}
BENCHMARK(BM_OperatorWindowRender)->Unit(benchmark::kMillisecond);

void BM_StatusChange(benchmark::State& run) {
  OperatorWindow window;
  // The status flips each iteration between resting and available, so every intent sets a value
  // different from the one p17 already has.
  bool resting = false;
  for (auto _ : run) {
    resting = !resting;
    window.runtime.intent("set-status",
                          {{"participant", "p17"}, {"value", resting ? "resting" : "available"}});
  }
  benchmark::DoNotOptimize(window.bytesSent);
  run.SetLabel("400 participants, intent to regions sent");
}
BENCHMARK(BM_StatusChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
