// The court search on a full roster, without and with an evening's history, and the
// load simulator's whole run. The search runs on several cores, so the CPU column
// counts every thread of the process. Targets on the 2-core reference machine,
// Release: autoMatch 4 courts <= 2 ms, 20 courts <= 30 ms, each within twice that
// with the counts of 40 played rounds; simulation of 400 players on 4 courts for 50
// rounds <= 1500 ms with its slowest round under 250 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "matching/auto_match.h"
#include "matching/load_simulation.h"
#include "matching/pair_counts.h"
#include "platform/monotonic_clock.h"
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

// The partner, opponent and quartet counts of 40 played rounds of random fours on
// as many courts, and the last round's games as the previous groups.
void addHistory(matching::MatchingRequest& request) {
  constexpr int kPlayedRounds = 40;
  platform::Mulberry32 random(99);
  std::vector<std::string> ids;
  for (const auto& p : request.players) ids.push_back(p.id);
  std::vector<matching::Lineup> games;
  for (int round = 0; round < kPlayedRounds; ++round) {
    for (std::size_t i = ids.size(); i-- > 1;) {
      std::swap(ids[i], ids[static_cast<std::size_t>(random.next() * static_cast<double>(i + 1))]);
    }
    request.previousGroups.clear();
    for (int court = 0; court < request.courtCount; ++court) {
      const auto at = ids.begin() + 4 * court;
      games.push_back({"round-" + std::to_string(round), {at[0], at[1]}, {at[2], at[3]}});
      request.previousGroups.push_back({at[0], at[1], at[2], at[3]});
    }
  }
  auto pairs = matching::countPairings(games);
  request.partnerCounts = std::move(pairs.partners);
  request.opponentCounts = std::move(pairs.opponents);
  request.quartetCounts = matching::countQuartets(games);
}

// Each iteration searches afresh: from Mulberry32 seeded with 7, or, as the running
// program does, from an OS-seeded CounterRandom.
enum class Source { Seeded, Program };

void autoMatchFullRoster(benchmark::State& state, bool withHistory, Source source) {
  auto request = fullRoster(static_cast<int>(state.range(0)));
  if (withHistory) addHistory(request);
  for (auto _ : state) {
    std::unique_ptr<platform::Random> random;
    if (source == Source::Seeded) {
      random = std::make_unique<platform::Mulberry32>(7);
    } else {
      random = std::make_unique<platform::CounterRandom>();
    }
    auto result = matching::autoMatch(request, *random);
    benchmark::DoNotOptimize(result);
  }
}

void onCourts(benchmark::internal::Benchmark* search) {
  search->ArgName("courts")->Arg(4)->Arg(20)->MeasureProcessCPUTime()->UseRealTime()->Unit(
      benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(autoMatchFullRoster, noHistory, false, Source::Seeded)->Apply(onCourts);
BENCHMARK_CAPTURE(autoMatchFullRoster, withHistory, true, Source::Seeded)->Apply(onCourts);
BENCHMARK_CAPTURE(autoMatchFullRoster, inTheProgram, true, Source::Program)->Apply(onCourts);

void loadSimulation(benchmark::State& state) {
  const matching::SimulationSetup setup{kRosterSize, {1, 2, 3, 4}, 50, 1700000000000};
  for (auto _ : state) {
    const auto report = matching::runLoadSimulation(setup, platform::monotonicMs);
    state.counters["elapsedMs"] = report.elapsedMs;
    state.counters["slowestRoundMs"] = report.slowestRoundMs;
    state.counters["completedRounds"] = report.completedRounds;
  }
}
BENCHMARK(loadSimulation)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
