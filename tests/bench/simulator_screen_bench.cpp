// The simulator screen in the operator window: a run of 50 rounds on the worker thread,
// its answers taken on the event loop as they arrive. Counts how often the progress bar
// reached the page against the rounds played (at least once a round), and how long the
// whole run took from the button to the report on the page.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "domain/records.h"
#include "persistence/evening_writes.h"
#include "support/operator_window_rig.h"

namespace {

using namespace plumora;

constexpr domain::Millis kNow = 1'700'042'700'000;
#ifdef NDEBUG
constexpr const char* kParticipants = "200";
#else
constexpr const char* kParticipants = "24";
#endif

// The markup of the region in the message; empty when the message does not carry it.
std::string regionIn(const domain::Json& message, std::string_view id) {
  if (!message.contains("regions")) return {};
  for (const auto& region : message["regions"]) {
    if (region["id"] == id) return region["html"];
  }
  return {};
}

// The bar's value as the page reads it; -1 without a bar.
int progressOf(const std::string& html) {
  const std::string mark = "aria-valuenow=\"";
  const auto at = html.find(mark);
  return at == std::string::npos ? -1 : std::stoi(html.substr(at + mark.size()));
}

void BM_SimulatorScreenRun(benchmark::State& run) {
  testing::OperatorWindowRig window(kNow);
  persistence::writeCourtSettings(
      window.store,
      {8, {1, 2, 3, 4, 5, 6, 7, 8}, domain::ShuttleMode::Collect, kNow, "session-bench"});
  window.loadPage();
  std::set<int> shownValues;
  bool reported = false;
  window.watch = [&](const domain::Json& message) {
    const int value = progressOf(regionIn(message, "sim-progress"));
    if (value > 0) shownValues.insert(value);
    if (regionIn(message, "sim-report").find("TEST RESULT") != std::string::npos) reported = true;
  };
  window.runtime.intent("navigate", {{"path", "/simulation"}});
  window.runtime.intent("sim-count", {{"value", kParticipants}});
  int runs = 0;
  for (auto _ : run) {
    shownValues.clear();
    reported = false;
    window.runtime.intent("sim-run", domain::Json::object());
    while (!reported) {
      if (!window.scheduler.waitForPosted(120'000)) {
        run.SkipWithError("the run never answered");
        return;
      }
    }
    ++runs;
  }
  // Each round moves the bar by 2 %: a page that saw every round saw 50 values.
  run.counters["progressValuesPerRound"] = static_cast<double>(shownValues.size()) / 50;
  benchmark::DoNotOptimize(runs);
  run.SetLabel(std::string(kParticipants) +
               " participants, courts 1-8, 50 rounds, button to report");
}
BENCHMARK(BM_SimulatorScreenRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
