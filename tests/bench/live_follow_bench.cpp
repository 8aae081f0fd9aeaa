// The players' board following the operator: from the writer's tick that finds a
// changed board to the participant board's regions rendered anew, through the real
// storage gates of both windows (one SQL thread, one database, the in-process flush
// signal). 20 courts, each with a game and three waiting games; the club's game history
// is empty or 10 000 games long (the whole-store snapshot of each flush carries it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/participant_board.h"
#include "app/storage_gate.h"
#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "render/template_set.h"
#include "support/long_evening.h"
#include "support/players.h"
#include "support/quiet_platform.h"

namespace plumora {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCourts = 20;

domain::MatchBoard board(int serial) { return testing::busyBoard(kCourts, serial); }

struct Rig {
  testing::TempFolder folder;
  platform::ManualScheduler scheduler{testing::kLongEveningStart};
  platform::MemoryLog log;
  persistence::SqlService sql{scheduler, folder.path()};
  persistence::BroadcastHub hub{scheduler};
  persistence::MemoryWorkingStore operatorStore;
  persistence::MemoryWorkingStore participantStore;
  testing::NoWindows windows;
  std::unique_ptr<app::StorageGate> writer;
  std::unique_ptr<app::StorageGate> reader;
  std::unique_ptr<app::ParticipantBoard> shown;
  Clock::time_point flushed, rendered;
  bool renderedNow = false;

  explicit Rig(int historyGames) {
    std::vector<domain::Participant> roster;
    for (int n = 0; n < 40; ++n) roster.push_back(testing::clubMember(n));
    persistence::writeRoster(operatorStore, roster);
    persistence::writeGameHistory(operatorStore, testing::longHistory(historyGames));
    persistence::writeCourtSettings(
        operatorStore, {kCourts, board(0).courtNumbers, domain::ShuttleMode::Collect, 1, "s"});
    persistence::writeStoredBoard(operatorStore, board(0));
    writer = std::make_unique<app::StorageGate>(
        persistence::MirrorRole::Writer,
        app::StorageGate::Services{&sql, operatorStore, scheduler, log, {}, &hub},
        [](app::StorageState) {});
    while (writer->state() == app::StorageState::Loading) scheduler.waitForPosted(60'000);
    reader = std::make_unique<app::StorageGate>(
        persistence::MirrorRole::Reader,
        app::StorageGate::Services{&sql, participantStore, scheduler, log,
                                   [this](const domain::Json& message) {
                                     hub.postOnce(persistence::kMatchDisplayChannel, message);
                                   },
                                   &hub},
        [](app::StorageState) {});
    while (reader->state() == app::StorageState::Loading) scheduler.waitForPosted(60'000);
    flushObserver = hub.open(persistence::kStorageFlushChannel,
                             [this](const domain::Json&) { flushed = Clock::now(); });
    shown = std::make_unique<app::ParticipantBoard>(
        app::ParticipantBoardServices{participantStore, scheduler, hub, windows, "participant"},
        [this] {
          bytes += shown->regions(render::builtInTemplates()).size();
          rendered = Clock::now();
          renderedNow = true;
        });
  }

  // One operator change: the writer's tick runs now; answers when the board has drawn.
  void follow(const std::string& boardText) {
    operatorStore.set(persistence::keys::kCurrentMatch, boardText);
    renderedNow = false;
    writer->windowHidden();
    while (!renderedNow) scheduler.waitForPosted(60'000);
  }

  // Lets the snapshot of the flush finish before the next change: the SQL thread
  // answers requests in order.
  void settle() {
    bool answered = false;
    sql.select(
        std::string(persistence::kDatabase), "SELECT 1", {},
        [&answered](persistence::Outcome<std::vector<persistence::SqlRow>>) { answered = true; });
    while (!answered) scheduler.waitForPosted(60'000);
    while (scheduler.waitForPosted(10)) {
    }
  }

  std::unique_ptr<persistence::BroadcastChannel> flushObserver;
  std::size_t bytes = 0;
};

void BM_ParticipantBoardFollowsAnOperatorChange(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  const std::string texts[2] = {domain::toJson(board(1)).dump(), domain::toJson(board(2)).dump()};
  std::size_t round = 0;
  double flushSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    rig.follow(texts[++round % 2]);
    const auto end = rig.rendered;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    flushSeconds += std::chrono::duration<double>(rig.flushed - start).count();
    state.PauseTiming();
    rig.settle();
    state.ResumeTiming();
  }
  state.counters["flush_ms"] =
      benchmark::Counter(flushSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.SetLabel(std::to_string(kCourts) + " courts, " + std::to_string(state.range(0)) +
                 " games of history");
  if (!rig.log.lines().empty()) state.SkipWithError(rig.log.lines().front().c_str());
}
BENCHMARK(BM_ParticipantBoardFollowsAnOperatorChange)
    ->Arg(0)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora

BENCHMARK_MAIN();
