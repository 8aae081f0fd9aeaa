// The writer mirror with an evening's worth of history: one flush of a changed game
// history of 10 000 four-player games, and one tick over an unchanged store.

#include <benchmark/benchmark.h>

#include <memory>

#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "persistence/storage_mirror.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "support/long_evening.h"

namespace plumora::persistence {
namespace {

constexpr int kGames = 10'000;
constexpr domain::Millis kStart = testing::kLongEveningStart;

using testing::TempFolder;

// A running writer mirror whose store already holds the evening and the history.
struct Rig {
  TempFolder folder;
  platform::ManualScheduler scheduler{kStart};
  platform::MemoryLog log;
  SqlService sql{scheduler, folder.path()};
  MemoryWorkingStore store;
  std::shared_ptr<StorageMirror> mirror;
  std::vector<domain::CompletedGame> games = testing::longHistory(kGames);

  Rig() {
    std::vector<domain::Participant> roster;
    for (int n = 0; n < 40; ++n) roster.push_back(testing::clubMember(n));
    writeRoster(store, roster);
    writeShuttleRule(store, {});
    writeGameHistory(store, games);
    startStorageMirror(MirrorRole::Writer, MirrorContext{sql, store, scheduler, log},
                       [this](Outcome<std::shared_ptr<StorageMirror>> started) {
                         if (started.ok()) mirror = started.value();
                       });
    while (!mirror) scheduler.waitForPosted(60'000);
  }

  void flushNow() {
    mirror->windowHidden();
    while (mirror->busy()) scheduler.waitForPosted(60'000);
  }
};

void BM_FlushWithTenThousandGameHistory(benchmark::State& state) {
  Rig rig;
  // Two histories that differ in their last game, so every flush has work to do.
  const std::string texts[2] = {rig.store.get(keys::kGameHistory)->str(), [&rig] {
                                  auto changed = rig.games;
                                  changed.back().endedAt += 1;
                                  MemoryWorkingStore scratch;
                                  writeGameHistory(scratch, changed);
                                  return scratch.get(keys::kGameHistory)->str();
                                }()};
  std::size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.store.set(keys::kGameHistory, texts[++round % 2]);
    rig.scheduler.advance(1);
    state.ResumeTiming();
    rig.flushNow();
  }
  state.counters["history_bytes"] = static_cast<double>(texts[0].size());
  if (!rig.log.lines().empty()) state.SkipWithError(rig.log.lines().front().c_str());
}
BENCHMARK(BM_FlushWithTenThousandGameHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnchangedWriterTick(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.flushNow();
  if (!rig.log.lines().empty()) state.SkipWithError(rig.log.lines().front().c_str());
}
BENCHMARK(BM_UnchangedWriterTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumora::persistence

BENCHMARK_MAIN();
