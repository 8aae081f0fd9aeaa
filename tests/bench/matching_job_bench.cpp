// The matching job at the size of a large club evening: 400 participants, 20 courts
// and 10 000 completed games. Targets on the 2-core reference machine, Release: the
// state signature after one change and building the search request well under one
// frame; a full automatic schedule of three waiting rounds, end to end through the
// job and its worker threads, <= 1.5 s.
#include <benchmark/benchmark.h>

#include "app/matching_commands.h"
#include "app/matching_job.h"
#include "app/operator_session.h"
#include "domain/json_codec.h"
#include "matching/board_groups.h"
#include "matching/request_builder.h"
#include "matching/state_signature.h"
#include "persistence/broadcast_channel.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "platform/dialogs.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "support/large_evening.h"

namespace plumora {
namespace {

using namespace testing::large;

std::pair<std::vector<domain::CourtMatch>, domain::CourtQueues> board(
    const std::vector<domain::Participant>& people) {
  return testing::large::board(people, 3);
}

void signatureAfterAStatusChange(benchmark::State& state) {
  const auto before = roster();
  auto after = before;
  after[kParticipants / 2].status = domain::ParticipantStatus::Resting;
  for (auto _ : state) benchmark::DoNotOptimize(matching::samePlayersPart(before, after));
}
BENCHMARK(signatureAfterAStatusChange)->Unit(benchmark::kMicrosecond);

void signatureAfterAGameEnded(benchmark::State& state) {
  const auto people = roster();
  const auto before = history(people);
  auto after = before;
  after.push_back(after.back());
  const auto [current, queues] = board(people);
  auto ended = current;
  ended[3].endedAt = kNow;
  for (auto _ : state) {
    benchmark::DoNotOptimize(matching::sameHistoryPart(before, after));
    benchmark::DoNotOptimize(matching::sameBoardPart(current, queues, ended, queues));
  }
}
BENCHMARK(signatureAfterAGameEnded)->Unit(benchmark::kMicrosecond);

// The dearest case: a history replaced by one of the same length (an undo that did
// not touch the history) is compared game by game.
void signatureOfAnUnchangedHistory(benchmark::State& state) {
  const auto before = history(roster());
  const auto after = before;
  for (auto _ : state) benchmark::DoNotOptimize(matching::sameHistoryPart(before, after));
}
BENCHMARK(signatureOfAnUnchangedHistory)->Unit(benchmark::kMicrosecond);

void buildRequest(benchmark::State& state) {
  const bool withHistoryIndex = state.range(0) == 1;
  const auto people = roster();
  const auto games = history(people);
  const std::optional<domain::CourtSettings> courts = settings();
  const auto [current, queues] = board(people);
  const auto context = matching::contextGames(current, queues);
  const auto previous = matching::queueTailGroups(current, queues);
  const matching::HistoryIndex cached(games, courts);
  for (auto _ : state) {
    if (withHistoryIndex) {
      const matching::HistoryIndex index(games, courts);
      benchmark::DoNotOptimize(
          matching::buildMatchingRequest({people, courts, index, kNow}, previous, context));
    } else {
      benchmark::DoNotOptimize(
          matching::buildMatchingRequest({people, courts, cached, kNow}, previous, context));
    }
  }
}
BENCHMARK(buildRequest)->ArgName("withHistoryIndex")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

class Yes : public platform::Dialogs {
 public:
  bool confirm(std::string_view) override { return true; }
  void alert(std::string_view) override {}
};

// The command as the operator presses it: a job whose four searches run on worker
// threads, answered through the event loop, committed with its undo point.
void fullScheduleThroughTheJob(benchmark::State& state) {
  const int historyGames = static_cast<int>(state.range(0));
  platform::ManualScheduler scheduler(kNow);
  persistence::MemoryWorkingStore store;
  platform::DefaultRandom random;
  persistence::BroadcastHub hub(scheduler);
  platform::MemoryLog log;
  store.set(persistence::keys::kCourts, domain::toJson(settings()).dump());
  app::OperatorSession session({store, scheduler, random, hub, log});
  session.load();
  const auto people = roster();
  auto games = history(people);
  games.resize(static_cast<std::size_t>(historyGames));
  session.run([&] {
    session.replaceRoster(people);
    session.replaceCompletedGames(games);
  });
  Yes yes;
  for (auto _ : state) {
    session.matching().fullAutomaticSchedule(yes);
    while (session.matchingState().busy) scheduler.waitForPosted(60'000);
    if (session.actionNotice() != "현재 경기와 대기 3라운드를 모두 자동 편성했어요.") {
      state.SkipWithError(session.actionNotice().c_str());
      break;
    }
  }
}
BENCHMARK(fullScheduleThroughTheJob)
    ->ArgName("completedGames")
    ->Arg(0)
    ->Arg(kHistory)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace plumora

BENCHMARK_MAIN();
