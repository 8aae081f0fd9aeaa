// The board in motion at the size of a large club evening: 400 participants, 20
// courts, 5 waiting games behind each and 10 000 completed games. Both the upkeep
// pass and ending a game run on the interface thread: target <= 5 ms each on the
// 2-core reference machine, Release. Slot filling with four empty slots (11 880
// arrangements) is reported beside them.
#include <benchmark/benchmark.h>

#include "app/court_commands.h"
#include "app/operator_session.h"
#include "board/upkeep_pass.h"
#include "domain/json_codec.h"
#include "matching/slot_fill.h"
#include "matching/standings.h"
#include "persistence/broadcast_channel.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "support/large_evening.h"

namespace plumora {
namespace {

using namespace testing::large;
using domain::CourtMatch;

constexpr int kWaiting = 5;

// Every court but the last plays; the last is free and its first waiting game can
// start. Court 1's first waiting game is an active direct reservation, and one of its
// players also stands in an automatic waiting game of court 2, which the pass must
// release.
struct Evening {
  std::vector<domain::Participant> people = roster();
  std::vector<domain::CompletedGame> games = history(people);
  std::vector<CourtMatch> current;
  domain::CourtQueues queues;

  Evening() {
    std::tie(current, queues) = testing::large::board(people, kWaiting);
    for (auto& game : current) game.startedAt = kNow - 600'000;
    current.back() = domain::freeCourt("empty-court-last", kCourts);
    auto& reservation = queues[1].front();
    reservation.origin = domain::MatchOrigin::Manual;
    queues[2][1].teamA[0] = reservation.teamA[0];
  }
};

void upkeepPass(benchmark::State& state) {
  const Evening evening;
  const board::BoardValue value{evening.current, evening.queues};
  // The session keeps the history index until the history changes.
  const matching::HistoryIndex index(evening.games, settings());
  for (auto _ : state) {
    std::optional<std::vector<domain::Participant>> firstCare;
    const board::UpkeepInput input{value,
                                   evening.people,
                                   kNow,
                                   [&]() -> const std::vector<domain::Participant>& {
                                     if (!firstCare) {
                                       firstCare = matching::firstCareParticipants(
                                           evening.people, index, value.queues, kNow);
                                     }
                                     return *firstCare;
                                   },
                                   {}};
    const auto pass = board::upkeepPass(input);
    if (!pass || pass->starts.empty() || !pass->released) {
      state.SkipWithError("the pass should start the last court and release a player");
      break;
    }
    benchmark::DoNotOptimize(pass);
  }
}
BENCHMARK(upkeepPass)->Unit(benchmark::kMillisecond);

// A session holding the evening, its board committed.
struct Session {
  Evening evening;
  platform::ManualScheduler scheduler{kNow};
  persistence::MemoryWorkingStore store;
  platform::DefaultRandom random;
  persistence::BroadcastHub hub{scheduler};
  platform::MemoryLog log;
  std::unique_ptr<app::OperatorSession> session;

  explicit Session(benchmark::State& state) {
    store.set(persistence::keys::kCourts, domain::toJson(settings()).dump());
    session = std::make_unique<app::OperatorSession>(
        app::SessionServices{store, scheduler, random, hub, log});
    session->load();
    session->run([&] {
      session->replaceRoster(evening.people);
      session->replaceCompletedGames(evening.games);
    });
    if (!session->commitBoard(evening.current, evening.queues, {"준비", std::nullopt}).ok) {
      state.SkipWithError("the evening's board was refused");
    }
  }
};

// The same pass as the session runs it one task after a change, and applies it one
// task later: the first-care order, the pass, the board stored again.
void upkeepThroughTheSession(benchmark::State& state) {
  Session rig(state);
  auto& session = *rig.session;
  for (auto _ : state) {
    state.PauseTiming();
    session.run([&] { session.replaceBoard(rig.evening.current, rig.evening.queues); });
    rig.scheduler.runPosted();
    state.ResumeTiming();

    rig.scheduler.advance(0);

    state.PauseTiming();
    if (session.state().matches->back().status != domain::MatchStatus::Playing) {
      state.SkipWithError("the upkeep did not start the last court");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(upkeepThroughTheSession)->Unit(benchmark::kMillisecond);

// "종료" as the operator presses it: the game ends, the history grows by one game, and
// the effects run (records written, the board checked and stored, the other window
// told). The upkeep it schedules is the benchmark above.
void endGameWithEffects(benchmark::State& state) {
  Session rig(state);
  auto& session = *rig.session;
  auto& scheduler = rig.scheduler;
  int ended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto current = *session.state().matches;
    current.front().id = "bench-game-" + std::to_string(++ended);
    current.front().startedAt = scheduler.now() - 600'000;
    current.front().endedAt.reset();
    session.run([&] { session.replaceBoard(current, session.state().queues); });
    scheduler.runPosted();
    const auto recorded = session.state().completedGames.size();
    state.ResumeTiming();

    session.courts().endGame(1);

    state.PauseTiming();
    if (session.state().completedGames.size() != recorded + 1) {
      state.SkipWithError("the game was not recorded");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(endGameWithEffects)->Unit(benchmark::kMillisecond);

// "종료" and the first read of the fairness figures after it (the first-care order the
// upkeep, slot filling and the screens' lists read): the session's history index takes
// in the ended game instead of being built again. Target <= 5 ms together.
void endGameAndFirstFairnessRead(benchmark::State& state) {
  Session rig(state);
  auto& session = *rig.session;
  auto& scheduler = rig.scheduler;
  session.historyIndex();
  int ended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto current = *session.state().matches;
    current.front().id = "bench-read-game-" + std::to_string(++ended);
    current.front().startedAt = scheduler.now() - 600'000;
    current.front().endedAt.reset();
    session.run([&] { session.replaceBoard(current, session.state().queues); });
    scheduler.runPosted();
    state.ResumeTiming();

    session.courts().endGame(1);
    const auto firstCare = matching::firstCareParticipants(
        session.state().roster, session.historyIndex(), session.state().queues, session.clock());

    benchmark::DoNotOptimize(firstCare);
  }
}
BENCHMARK(endGameAndFirstFairnessRead)->Unit(benchmark::kMillisecond);

void fillFourEmptySlots(benchmark::State& state) {
  const Evening evening;
  const matching::HistoryIndex index(evening.games, settings());
  const auto firstCare =
      matching::firstCareParticipants(evening.people, index, evening.queues, kNow);
  const matching::FillEvening fill{evening.people, firstCare, index, kNow};
  const matching::FillBoard onBoard{evening.current, evening.queues};
  const matching::FillTarget last{kCourts, kWaiting - 1, false};
  for (auto _ : state) {
    const auto four = matching::fillSlots(fill, onBoard, last, {}, {}, {});
    if (!four) {
      state.SkipWithError("nobody fits");
      break;
    }
    benchmark::DoNotOptimize(four);
  }
}
BENCHMARK(fillFourEmptySlots)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora

BENCHMARK_MAIN();
