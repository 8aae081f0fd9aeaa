// The statistics room over a big hall's evening: 400 participants, 20 courts with five
// waiting games each and 10 000 completed games. Every region rendered (what each
// two-second read is followed by), the read of an unchanged store with the rows built
// again, and the room opened (every record parsed) with its first render.
#include <benchmark/benchmark.h>

#include <memory>

#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "render/template_set.h"
#include "screens/statistics/statistics_screen.h"
#include "support/large_evening.h"
#include "support/quiet_platform.h"

namespace {

using namespace plumora;
namespace large = testing::large;

// Holds one evening's store and the services a screen needs; the constructor writes the roster
// first, then a history and a board built from that same roster, so every record refers to the
// same people.
struct Room {
  Room() {
    const auto people = large::roster();
    persistence::writeRoster(store, people);
    persistence::writeGameHistory(store, large::history(people));
    auto [current, queues] = large::board(people, 5);
    persistence::writeStoredBoard(store, {large::courtNumbers(), current, queues});
  }

  std::unique_ptr<screens::StatisticsScreen> open() {
    return std::make_unique<screens::StatisticsScreen>(screens::ScreenServices{
        store, scheduler, random, hub, log, windows, dialogs, "main", [] {}});
  }

  // The scheduler is declared before the hub because members are built in declaration order and
  // the hub is constructed from the scheduler.
  platform::ManualScheduler scheduler{large::kNow};
  persistence::MemoryWorkingStore store;
  platform::MemoryLog log;
  persistence::BroadcastHub hub{scheduler};
  platform::Mulberry32 random{1};
  testing::NoWindows windows;
  testing::NoDialogs dialogs;
};

// Sums the markup size of every region. The total feeds the bytes counter, and passing it to
// DoNotOptimize keeps the render from being optimised away.
std::size_t renderAll(screens::StatisticsScreen& screen) {
  std::size_t bytes = 0;
  for (const auto& region : screen.regions(render::builtInTemplates())) bytes += region.html.size();
  return bytes;
}

void BM_StatisticsRoomRender(benchmark::State& run) {
  Room room;
  const auto screen = room.open();
  std::size_t bytes = 0;
  // Each iteration overwrites the total, so the counter reports the size of the last render only.
  for (auto _ : run) bytes = renderAll(*screen);
  run.counters["bytes"] = static_cast<double>(bytes);
  run.SetLabel(std::to_string(large::kParticipants) + " participants, " +
               std::to_string(large::kHistory) + " completed games: every region rendered");
}
BENCHMARK(BM_StatisticsRoomRender)->Unit(benchmark::kMillisecond);

void BM_StatisticsRoomTick(benchmark::State& run) {
  Room room;
  const auto screen = room.open();
  for (auto _ : run) {
    // Advancing the manual clock by one read period makes the screen's periodic read fire on a
    // store that has not changed, so the timing covers the reread and the rows built again.
    room.scheduler.advance(screens::StatisticsScreen::kReadPeriodMs);
    benchmark::DoNotOptimize(renderAll(*screen));
  }
  run.SetLabel("a two-second read of the unchanged store, the rows built again, then rendered");
}
BENCHMARK(BM_StatisticsRoomTick)->Unit(benchmark::kMillisecond);

void BM_StatisticsRoomOpen(benchmark::State& run) {
  Room room;
  for (auto _ : run) {
    // The screen is built and destroyed inside the loop, so each iteration includes the full
    // parse, the first render and the teardown.
    const auto screen = room.open();
    benchmark::DoNotOptimize(renderAll(*screen));
  }
  run.SetLabel("the room opened: roster, board and history parsed, then rendered");
}
BENCHMARK(BM_StatisticsRoomOpen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
