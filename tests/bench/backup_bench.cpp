// The evening's backup at the size of a large club evening: 400 participants, 20 courts
// with 5 waiting games each and 10 000 completed games. Every change of the evening
// writes the local copy on the interface thread, so its cost adds to every command's;
// the first backup after a start writes the whole history once, and a newer backup at
// the service is read once at start.
#include <benchmark/benchmark.h>

#include "domain/json_codec.h"
#include "persistence/backup_envelope.h"
#include "persistence/envelope_head_reader.h"
#include "persistence/operations_snapshot.h"
#include "persistence/snapshot_writer.h"
#include "platform/random.h"
#include "support/large_evening.h"

namespace plumora {
namespace {

using namespace testing::large;

struct Evening {
  std::vector<domain::Participant> people = roster();
  std::vector<domain::CompletedGame> games = history(people);
  std::optional<domain::CourtSettings> courts = settings();
  std::optional<std::vector<domain::CourtMatch>> current;
  domain::CourtQueues queues;
  std::vector<persistence::UnreadableHistoryEntry> unreadable;
  std::vector<int> courtPins;
  std::vector<std::string> playerPins;

  Evening() {
    auto [games, waiting] = board(people, 5);
    current = std::move(games);
    queues = std::move(waiting);
  }
  persistence::SnapshotParts parts() const {
    return {kNow, people, courts, current, queues, games, unreadable, courtPins, playerPins};
  }
};

const persistence::EnvelopeHead kLocalHead{0, "2023-11-14--session-bench", 3, kNow,
                                           "운영 상태 자동 저장"};

// The local envelope after a change that left the history as it was (a status change,
// a start): the history's text is reused, the envelope copied into a recycled buffer.
void localCopyAfterAChange(benchmark::State& state) {
  const Evening evening;
  persistence::SnapshotWriter writer;
  writer.update(evening.parts(), std::nullopt);
  std::size_t bytes = 0;
  for (auto _ : state) {
    writer.update(evening.parts(), evening.games.size());
    const persistence::SharedText envelope = writer.envelope(kLocalHead);
    bytes = envelope.size();
    benchmark::DoNotOptimize(envelope.str().data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(localCopyAfterAChange)->Unit(benchmark::kMillisecond);

// The first backup after a start: every completed game written once.
void firstBackupOfTheEvening(benchmark::State& state) {
  const Evening evening;
  for (auto _ : state) {
    persistence::SnapshotWriter writer;
    writer.update(evening.parts(), std::nullopt);
    benchmark::DoNotOptimize(writer.envelope(kLocalHead).str().data());
  }
}
BENCHMARK(firstBackupOfTheEvening)->Unit(benchmark::kMillisecond);

// What every start reads of the local copy: its head only.
void readingTheLocalHead(benchmark::State& state) {
  const Evening evening;
  persistence::SnapshotWriter writer;
  writer.update(evening.parts(), std::nullopt);
  const persistence::SharedText text = writer.envelope(kLocalHead);
  for (auto _ : state) {
    const auto head = persistence::envelopeHeadFromText(text.str());
    if (!head || head->head != kLocalHead) {
      state.SkipWithError("the head did not read back");
      break;
    }
  }
}
BENCHMARK(readingTheLocalHead)->Unit(benchmark::kMicrosecond);

// The service's newer backup read at start when it is offered: the envelope, then the
// snapshot for the restore dialog.
void readingANewerBackup(benchmark::State& state) {
  const Evening evening;
  persistence::SnapshotWriter writer;
  writer.update(evening.parts(), std::nullopt);
  const std::string text = writer.envelope(kLocalHead).str();
  platform::Mulberry32 random(1);
  for (auto _ : state) {
    const auto envelope = persistence::envelopeFromText(text);
    const auto snapshot = persistence::snapshotFromJson(envelope->state, kNow, random);
    if (!snapshot || snapshot->completedGames.size() != evening.games.size()) {
      state.SkipWithError("the snapshot did not read back");
      break;
    }
  }
}
BENCHMARK(readingANewerBackup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora

BENCHMARK_MAIN();
