// The court search on a full roster and the load simulator's whole run. Targets on
// the 2-core reference machine, Release: autoMatch 4 courts <= 30 ms, 20 courts
// <= 500 ms; simulation of 400 players on 4 courts for 50 rounds <= 1500 ms with
// its slowest round under 250 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "matching/auto_match.h"
#include "matching/load_simulation.h"
#include "platform/random.h"

namespace {

using namespace plumora;

constexpr int kRosterSize = 400;

// 400 players of random gender and grade, priorities 0-1000 and 0-5 games had.
matching::MatchingRequest fullRoster(int courts) {
  platform::Mulberry32 random(20240601);
  matching::MatchingRequest request;
  for (int i = 0; i < kRosterSize; ++i) {
    matching::MatchingPlayer player;
    player.id = "player-" + std::to_string(i);
    player.gender = random.next() < 0.5 ? domain::Gender::Man : domain::Gender::Woman;
    player.grade = domain::kAllGrades[static_cast<std::size_t>(std::floor(random.next() * 6))];
    player.priority = std::floor(random.next() * 1001);
    player.opportunityCount = static_cast<std::int64_t>(std::floor(random.next() * 6));
    request.players.push_back(player);
  }
  request.courtCount = courts;
  return request;
}

void autoMatchFullRoster(benchmark::State& state) {
  const auto request = fullRoster(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    platform::Mulberry32 random(7);
    auto result = matching::autoMatch(request, random);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(autoMatchFullRoster)->ArgName("courts")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

double monotonicMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void loadSimulation(benchmark::State& state) {
  const matching::SimulationSetup setup{kRosterSize, {1, 2, 3, 4}, 50, 1700000000000};
  for (auto _ : state) {
    const auto report = matching::runLoadSimulation(setup, monotonicMs);
    state.counters["elapsedMs"] = report.elapsedMs;
    state.counters["slowestRoundMs"] = report.slowestRoundMs;
    state.counters["completedRounds"] = report.completedRounds;
  }
}
BENCHMARK(loadSimulation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
