// The load simulator across the rosters and courts an evening can have: 50 rounds
// for each configuration of a fixed grid, from small rosters on many courts to 400
// participants on 20. For each it reports the worst round and the whole run, on the
// wall clock (what the simulator screen judges: overloaded at a round of 250 ms or
// more, or a run of 10 s or more) and in processor time (what the search costs,
// whatever else the machine is doing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <numeric>

#include "matching/load_simulation.h"
#include "platform/monotonic_clock.h"

namespace {

using namespace plumora;

constexpr std::int64_t kSeed = 1700000000000;
constexpr double kOverloadedRoundMs = 250;
constexpr double kOverloadedRunMs = 10000;

double processorMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

void simulationSweep(benchmark::State& state) {
  std::vector<int> courts(static_cast<std::size_t>(state.range(1)));
  std::iota(courts.begin(), courts.end(), 1);
  const matching::SimulationSetup setup{static_cast<int>(state.range(0)), courts,
                                        matching::kDefaultSimulationRounds, kSeed};
  for (auto _ : state) {
    matching::LoadSimulation run(setup, platform::monotonicMs);
    double worstWall = 0;
    double worstProcessor = 0;
    const double startWall = platform::monotonicMs();
    const double startProcessor = processorMs();
    while (!run.finished()) {
      const double wall = platform::monotonicMs();
      const double processor = processorMs();
      run.runRound();
      worstWall = std::max(worstWall, platform::monotonicMs() - wall);
      worstProcessor = std::max(worstProcessor, processorMs() - processor);
    }
    const double runWall = platform::monotonicMs() - startWall;
    state.counters["worstRoundMs"] = worstWall;
    state.counters["runMs"] = runWall;
    state.counters["worstRoundCpuMs"] = worstProcessor;
    state.counters["runCpuMs"] = processorMs() - startProcessor;
    state.counters["rounds"] = run.completedRounds();
    state.counters["overloaded"] =
        worstWall >= kOverloadedRoundMs || runWall >= kOverloadedRunMs ? 1 : 0;
  }
}
BENCHMARK(simulationSweep)
    ->ArgNames({"participants", "courts"})
    ->Args({8, 1})
    ->Args({8, 20})
    ->Args({16, 20})
    ->Args({24, 12})
    ->Args({40, 20})
    ->Args({60, 9})
    ->Args({100, 20})
    ->Args({150, 4})
    ->Args({150, 17})
    ->Args({150, 20})
    ->Args({200, 14})
    ->Args({250, 20})
    ->Args({300, 12})
    ->Args({400, 1})
    ->Args({400, 4})
    ->Args({400, 9})
    ->Args({400, 20})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
