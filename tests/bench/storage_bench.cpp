// The storage mirror with a club's game history of 100 or 10 000 games (the stored
// history of 10 000 is 11.9 MB): the writer's flush after a game has ended (the history
// one game longer, the board changed), its flushes during a burst of 50 changes, one
// tick over an unchanged store, and the participant window's read and apply after the
// board changed. Targets at 10 000 games: a flush <= 20 ms, a read and apply <= 10 ms.
// Times are on the wall clock; the CPU column is the process's (both threads): the
// rest is the disk.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "domain/json_codec.h"
#include "persistence/board_writer.h"
#include "persistence/evening_writes.h"
#include "persistence/history_writer.h"
#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "persistence/storage_mirror.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "support/long_evening.h"

namespace plumora::persistence {
namespace {

using Clock = std::chrono::steady_clock;
using testing::TempFolder;

constexpr int kCourts = 20;

// Both windows' mirrors over one database, the operator's store holding an evening of
// 40 members on 20 courts and the given history.
struct Rig {
  TempFolder folder;
  platform::ManualScheduler scheduler{testing::kLongEveningStart};
  platform::MemoryLog log;
  SqlService sql{scheduler, folder.path()};
  MemoryWorkingStore operatorStore;
  MemoryWorkingStore participantStore;
  std::shared_ptr<StorageMirror> writer;
  std::shared_ptr<StorageMirror> reader;
  std::vector<domain::CompletedGame> games;
  HistoryWriter historyWriter;
  BoardWriter boardWriter;
  int flushes = 0;
  Clock::time_point flushedAt;
  bool readerAnnounced = false;
  int serial = 0;

  explicit Rig(int historyGames) : games(testing::longHistory(historyGames)) {
    std::vector<domain::Participant> roster;
    for (int n = 0; n < 40; ++n) roster.push_back(testing::clubMember(n));
    writeRoster(operatorStore, roster);
    writeShuttleRule(operatorStore, {});
    historyWriter.write(operatorStore, games, {}, std::nullopt);
    boardWriter.write(operatorStore, testing::busyBoard(kCourts, 0));
    MirrorContext writing{sql, operatorStore, scheduler, log};
    writing.flushed = [this] {
      ++flushes;
      flushedAt = Clock::now();
    };
    writer = started(MirrorRole::Writer, std::move(writing));
    MirrorContext reading{sql, participantStore, scheduler, log};
    reading.announce = [this](const domain::Json&) { readerAnnounced = true; };
    reader = started(MirrorRole::Reader, std::move(reading));
    // The first flush stores the history in its padded form; the ones measured find
    // it there, as every flush of an evening but the first does.
    endGame();
    runTurns();
  }

  std::shared_ptr<StorageMirror> started(MirrorRole role, MirrorContext context) {
    std::shared_ptr<StorageMirror> mirror;
    startStorageMirror(role, std::move(context),
                       [&mirror](Outcome<std::shared_ptr<StorageMirror>> started) {
                         if (started.ok()) mirror = started.value();
                       });
    while (!mirror) scheduler.waitForPosted(60'000);
    return mirror;
  }

  // "종료": the history one game longer, the court's next game on the board.
  void endGame() {
    scheduler.advance(1);
    auto game = games.back();
    game.id = "ended-" + std::to_string(++serial);
    game.completedAt = game.endedAt = game.endedAt + 60'000;
    games.push_back(game);
    historyWriter.write(operatorStore, games, {}, games.size() - 1);
    boardWriter.write(operatorStore, testing::busyBoard(kCourts, serial));
  }

  void changeBoard() {
    scheduler.advance(1);
    boardWriter.write(operatorStore, testing::busyBoard(kCourts, ++serial));
  }

  // The next turn of the event loop, and what the SQL thread answers, until both
  // mirrors are idle.
  void runTurns() {
    scheduler.runPosted();
    while (writer->busy() || reader->busy()) scheduler.waitForPosted(60'000);
  }

  // The event loop for `ms` of real time.
  void runLoopFor(std::int64_t ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
      scheduler.waitForPosted(std::max<std::int64_t>(
          1, std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()));
    }
  }

  void reportLog(benchmark::State& state) {
    if (!log.lines().empty()) state.SkipWithError(log.lines().front().c_str());
  }
};

// The whole flush: the rows and the revision (the change is then in the database, and
// a reader told), then the snapshot. `rows_ms` is the first part alone.
void BM_FlushAfterAGameEnded(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  double rowsSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.endGame();
    const int flushes = rig.flushes;
    state.ResumeTiming();
    const auto start = Clock::now();
    rig.runTurns();
    rowsSeconds += std::chrono::duration<double>(rig.flushedAt - start).count();
    if (rig.flushes != flushes + 1) {
      state.SkipWithError("the ended game was not flushed");
      break;
    }
  }
  state.counters["rows_ms"] =
      benchmark::Counter(rowsSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["history_bytes"] =
      static_cast<double>(rig.operatorStore.get(keys::kGameHistory)->size());
  rig.reportLog(state);
}
BENCHMARK(BM_FlushAfterAGameEnded)
    ->ArgName("games")
    ->Arg(100)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// 50 board changes, each in a turn of its own, `range(1)` ms apart: how many flushes
// they cost, and how many flushes a second that is while the burst lasts.
void BM_FlushesDuringABurstOfFiftyChanges(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  const auto gap = state.range(1);
  int flushes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const int before = rig.flushes;
    const auto start = Clock::now();
    for (int change = 0; change < 50; ++change) {
      rig.changeBoard();
      rig.scheduler.runPosted();
      rig.runLoopFor(gap);
    }
    rig.runTurns();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    flushes += rig.flushes - before;
  }
  state.counters["flushes"] = benchmark::Counter(flushes, benchmark::Counter::kAvgIterations);
  state.counters["flushes_per_s"] = flushes / seconds;
  rig.reportLog(state);
}
BENCHMARK(BM_FlushesDuringABurstOfFiftyChanges)
    ->ArgNames({"games", "gap_ms"})
    ->Args({100, 0})
    ->Args({100, 5})
    ->Args({10'000, 0})
    ->Args({10'000, 5})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UnchangedWriterTick(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rig.writer->windowHidden();
    rig.runTurns();
  }
  rig.reportLog(state);
}
BENCHMARK(BM_UnchangedWriterTick)
    ->ArgName("games")
    ->Arg(100)
    ->Arg(10'000)
    ->Unit(benchmark::kMicrosecond);

// From the reader being told of a flush that changed the board to its window's store
// holding the new board.
void BM_ReaderReadAndApplyAfterABoardChange(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // A change the reader has not read yet (its own poll may fall in between).
    do {
      rig.changeBoard();
      rig.runTurns();
    } while (rig.participantStore.get(keys::kCurrentMatch) ==
             rig.operatorStore.get(keys::kCurrentMatch));
    rig.readerAnnounced = false;
    state.ResumeTiming();
    rig.reader->databaseChanged();
    rig.runTurns();
    if (!rig.readerAnnounced) {
      state.SkipWithError("the reader did not read the change");
      break;
    }
  }
  rig.reportLog(state);
}
BENCHMARK(BM_ReaderReadAndApplyAfterABoardChange)
    ->ArgName("games")
    ->Arg(100)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace plumora::persistence

BENCHMARK_MAIN();
