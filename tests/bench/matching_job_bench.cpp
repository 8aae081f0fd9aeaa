// The matching job at the size of a large club evening: 400 participants, 20 courts
// and 10 000 completed games. Targets on the 2-core reference machine, Release: the
// state signature after one change and building the search request well under one
// frame; a full automatic schedule of three waiting rounds, end to end through the
// job and its worker threads, <= 1.5 s.
#include <benchmark/benchmark.h>

#include <cmath>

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

namespace plumora {
namespace {

#ifdef NDEBUG
constexpr int kParticipants = 400;
constexpr int kCourts = 20;
constexpr int kHistory = 10'000;
#else
// The sanitized smoke run of the test build only checks that each benchmark works.
constexpr int kParticipants = 40;
constexpr int kCourts = 4;
constexpr int kHistory = 200;
#endif
constexpr domain::Millis kStart = 1'700'000'000'000;
constexpr domain::Millis kNow = kStart + kHistory / kCourts * 60'000;

std::vector<domain::Participant> roster() {
  platform::Mulberry32 random(20240612);
  std::vector<domain::Participant> people;
  for (int n = 0; n < kParticipants; ++n) {
    domain::Participant p;
    p.id = "1700000000000-" + std::to_string(n) + "k3j9x2q";
    p.name = "참가자" + std::to_string(n);
    p.gender = random.next() < 0.5 ? domain::Gender::Man : domain::Gender::Woman;
    p.grade = domain::kAllGrades[static_cast<std::size_t>(std::floor(random.next() * 6))];
    p.joinedAt = p.availableSince = kStart;
    people.push_back(p);
  }
  return people;
}

std::vector<int> courtNumbers() {
  std::vector<int> numbers;
  for (int c = 1; c <= kCourts; ++c) numbers.push_back(c);
  return numbers;
}

domain::CourtSettings settings() {
  return domain::CourtSettings{kCourts, courtNumbers(), domain::ShuttleMode::Collect, kStart - 1,
                               "session-bench"};
}

// Rounds of 20 games; each round takes 80 different participants.
std::vector<domain::CompletedGame> history(const std::vector<domain::Participant>& people) {
  std::vector<domain::CompletedGame> games;
  for (int g = 0; g < kHistory; ++g) {
    const int round = g / kCourts;
    const int first = round * 4 * kCourts + (g % kCourts) * 4;
    const auto at = [&](int k) {
      return people[static_cast<std::size_t>((first + k) % kParticipants)];
    };
    domain::CompletedGame game;
    game.id = "history-" + std::to_string(g);
    game.roundId = "round-" + std::to_string(round);
    game.matchId = game.roundId + "-court-" + std::to_string(1 + g % kCourts);
    game.courtNumber = 1 + g % kCourts;
    game.gameType = domain::GameType::Mixed;
    game.teamA = {at(0), at(1)};
    game.teamB = {at(2), at(3)};
    game.startedAt = kStart + round * 60'000 - 900'000;
    game.endedAt = game.completedAt = kStart + round * 60'000;
    games.push_back(std::move(game));
  }
  return games;
}

// 20 READY games and three waiting games behind each court.
std::pair<std::vector<domain::CourtMatch>, domain::CourtQueues> board(
    const std::vector<domain::Participant>& people) {
  std::vector<domain::CourtMatch> current;
  domain::CourtQueues queues;
  int next = 0;
  const auto game = [&](const std::string& id, int court) {
    domain::CourtMatch g;
    g.id = id;
    g.roundId = id + "-round";
    g.courtNumber = court;
    g.status = domain::MatchStatus::Playing;
    g.gameType = domain::GameType::Mixed;
    for (int k = 0; k < 4; ++k) {
      (k < 2 ? g.teamA : g.teamB)
          .push_back(people[static_cast<std::size_t>(next++ % kParticipants)]);
    }
    return g;
  };
  for (int c = 1; c <= kCourts; ++c) current.push_back(game("current-" + std::to_string(c), c));
  for (int c = 1; c <= kCourts; ++c) {
    for (int k = 0; k < 3; ++k)
      queues[c].push_back(game("queued-" + std::to_string(c * 10 + k), c));
  }
  return {current, queues};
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
