// A seeded random evening: the matching commands mixed with pins, status changes,
// games started and ended, and undo. After every step the board keeps its rules,
// nobody stands in two current games, no job is left running, and the undo point
// holds exactly the board from before the command that set it.
//
// The step kinds are one table; a new board operation joins the evening as one row.
#include <cmath>
#include <map>

#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::ParticipantStatus;

constexpr int kSteps = 2000;
constexpr std::uint32_t kSeed = 20240612;
constexpr std::size_t kPlannedAhead = 5;

class EveningDriver {
 public:
  EveningDriver(OperatorSession& session, platform::ManualScheduler& scheduler)
      : session(session), scheduler(scheduler) {
    useInlineWorkers();
  }

  OperatorSession& session;
  platform::ManualScheduler& scheduler;
  platform::Mulberry32 random{kSeed};
  platform::Mulberry32 workerRandom{kSeed + 1};
  ScriptedDialogs dialogs;
  HeldWorkers held;

  int pick(int count) {
    return std::min(count - 1, static_cast<int>(std::floor(random.next() * count)));
  }
  bool chance(double p) { return random.next() < p; }
  void settle() { scheduler.advance(0); }
  // Fewer search attempts than the program uses keep thousands of steps quick.
  void useInlineWorkers() {
    session.matchingJobs().setWorkerLauncher(inlineWorkers(workerRandom, 30));
  }

  const EveningState& state() const { return session.state(); }
  int anyCourt() {
    const auto& numbers = state().courtSettings->numbers;
    return numbers[static_cast<std::size_t>(pick(static_cast<int>(numbers.size())))];
  }
  const domain::Participant& anyParticipant() {
    const auto& roster = state().roster;
    return roster[static_cast<std::size_t>(pick(static_cast<int>(roster.size())))];
  }
  const CourtMatch* gameOn(int court) const { return currentGameOn(state(), court); }
  // An operator plans a few games ahead, not the whole evening: the longest queue.
  std::size_t longestQueue() const {
    std::size_t longest = 0;
    for (const auto& [court, queue] : state().queues) longest = std::max(longest, queue.size());
    return longest;
  }

  // Stand-ins for the roster and court commands, with their undo labels, until those
  // commands exist; each changes only what the real command changes.
  void changeStatus(std::string id, ParticipantStatus status) {
    session.run([&] {
      session.rememberUndo("참가 상태 변경");
      auto roster = state().roster;
      for (auto& p : roster) {
        if (p.id != id || p.status == status) continue;
        if (status == ParticipantStatus::Available) p.availableSince = scheduler.now();
        p.status = status;
      }
      session.replaceRoster(std::move(roster));
      if (status != ParticipantStatus::Available) {
        auto players = state().lockedPlayerIds;
        players.erase(std::remove(players.begin(), players.end(), id), players.end());
        session.replacePins(state().lockedCourtNumbers, std::move(players));
      }
    });
  }

  void replaceCurrentGame(const std::string& undoLabel, CourtMatch game) {
    session.run([&] {
      session.rememberUndo(undoLabel);
      auto games = *state().matches;
      for (auto& g : games) {
        if (g.courtNumber == game.courtNumber) g = game;
      }
      session.replaceBoard(std::move(games), state().queues);
    });
  }

  void startCourt(int court) {
    const CourtMatch* game = gameOn(court);
    if (!game || domain::courtPhase(*game) != domain::CourtPhase::Ready) return;
    CourtMatch started = *game;
    started.startedAt = scheduler.now();
    replaceCurrentGame("경기 시작", std::move(started));
  }

  void endCourt(int court) {
    const CourtMatch* game = gameOn(court);
    if (!game || domain::courtPhase(*game) != domain::CourtPhase::Playing) return;
    CourtMatch ended = *game;
    ended.endedAt = scheduler.now();
    ended.awaitingNextPromotion = true;
    domain::CompletedGame done;
    done.id = "history-" + std::to_string(++ended_);
    done.matchId = ended.id;
    done.roundId = ended.roundId;
    done.courtNumber = court;
    done.gameType = ended.gameType.value_or(domain::GameType::Custom);
    done.teamA = ended.teamA;
    done.teamB = ended.teamB;
    done.startedAt = *ended.startedAt;
    done.endedAt = done.completedAt = *ended.endedAt;
    session.run([&] {
      session.rememberUndo("경기 종료");
      auto history = state().completedGames;
      history.push_back(done);
      session.replaceCompletedGames(std::move(history));
      auto games = *state().matches;
      for (auto& g : games) {
        if (g.courtNumber == court) g = ended;
      }
      session.replaceBoard(std::move(games), state().queues);
    });
  }

 private:
  int ended_ = 0;
};

struct StepKind {
  const char* name;
  int weight;
  std::function<void(EveningDriver&)> run;
};

std::vector<StepKind> stepKinds() {
  return {
      {"automatic rematch", 3, [](EveningDriver& d) { d.session.matching().automaticRematch(); }},
      {"automatic waiting round", 4,
       [](EveningDriver& d) {
         if (d.longestQueue() < kPlannedAhead) d.session.matching().automaticWaitingRound();
       }},
      {"one-court waiting game", 4,
       [](EveningDriver& d) {
         if (d.longestQueue() < kPlannedAhead) d.session.matching().courtWaitingGame(d.anyCourt());
       }},
      {"full automatic schedule", 2,
       [](EveningDriver& d) {
         d.session.matching().setWaitingRounds(1 + d.pick(5));
         d.dialogs.answer = d.chance(0.8);
         d.session.matching().fullAutomaticSchedule(d.dialogs);
       }},
      {"court pin", 3, [](EveningDriver& d) { d.session.matching().toggleCourtPin(d.anyCourt()); }},
      {"player pin", 4,
       [](EveningDriver& d) {
         const int court = d.anyCourt();
         const CourtMatch* game = d.gameOn(court);
         if (!game || game->teamA.empty()) return;
         const auto ids = domain::playerIdsOf(*game);
         d.session.matching().togglePlayerPin(court, ids[static_cast<std::size_t>(d.pick(4))]);
       }},
      {"clear pins", 1, [](EveningDriver& d) { d.session.matching().clearAllPins(); }},
      {"pinned partial rematch", 2,
       [](EveningDriver& d) { d.session.matching().pinnedPartialRematch(); }},
      {"status change", 4,
       [](EveningDriver& d) {
         const ParticipantStatus statuses[] = {ParticipantStatus::Available,
                                               ParticipantStatus::Resting, ParticipantStatus::Left};
         d.changeStatus(d.anyParticipant().id, statuses[d.pick(3)]);
       }},
      {"job overtaken by a status change", 1,
       [](EveningDriver& d) {
         d.held = HeldWorkers{};
         d.session.matchingJobs().setWorkerLauncher(d.held.launcher());
         d.session.matching().automaticRematch();
         if (d.held.started() > 0) d.held.answer();
         d.changeStatus(d.anyParticipant().id, ParticipantStatus::Resting);
         d.settle();
         d.useInlineWorkers();
       }},
      {"start a game", 4, [](EveningDriver& d) { d.startCourt(d.anyCourt()); }},
      {"end a game", 3, [](EveningDriver& d) { d.endCourt(d.anyCourt()); }},
      {"undo", 2, [](EveningDriver& d) { d.session.undoLast(); }},
      {"time passes", 2, [](EveningDriver& d) { d.scheduler.advance(60'000 * (1 + d.pick(10))); }},
  };
}

const StepKind& pickStep(const std::vector<StepKind>& kinds, EveningDriver& driver) {
  int total = 0;
  for (const auto& kind : kinds) total += kind.weight;
  int at = driver.pick(total);
  for (const auto& kind : kinds) {
    if (at < kind.weight) return kind;
    at -= kind.weight;
  }
  return kinds.back();
}

bool sameUndoPoint(const std::optional<UndoSnapshot>& a, const std::optional<UndoSnapshot>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->label == b->label && a->matches == b->matches && a->courtQueues == b->courtQueues &&
         a->players == b->players && a->completedGames == b->completedGames &&
         a->lockedCourtNumbers == b->lockedCourtNumbers && a->lockedPlayerIds == b->lockedPlayerIds;
}

class EveningDriverTest : public MatchingTest {
 protected:
  void checkBoard(const EveningState& state) {
    const auto validation = domain::validateBoard(state.matches, state.queues);
    EXPECT_TRUE(validation.valid) << (validation.issues.empty()
                                          ? ""
                                          : domain::issueMessage(validation.issues.front()));
    if (!state.matches) return;
    std::map<std::string, int> onCourt;
    for (const auto& game : *state.matches) {
      const auto phase = domain::courtPhase(game);
      if (phase != domain::CourtPhase::Ready && phase != domain::CourtPhase::Playing) continue;
      for (const auto& id : domain::playerIdsOf(game)) {
        EXPECT_EQ(++onCourt[id], 1) << id << " stands in two current games";
      }
    }
  }
};

TEST_F(EveningDriverTest, ThousandsOfRandomStepsKeepTheBoardSound) {
  auto roster = people(11, 9);
  roster[3].grade = domain::Grade::A;
  roster[14].grade = domain::Grade::E;
  OperatorSession& session = startMatching({1, 2, 3, 4}, roster);
  EveningDriver driver(session, scheduler_);
  const auto kinds = stepKinds();
  std::map<std::string, int> taken;

  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    const StepKind& kind = pickStep(kinds, driver);
    SCOPED_TRACE("step " + std::to_string(step) + ": " + kind.name);
    const BoardValue before{session.state().matches, session.state().queues};
    const auto undoBefore = session.undoPoint();

    kind.run(driver);
    driver.settle();
    ++taken[kind.name];

    checkBoard(session.state());
    EXPECT_FALSE(session.matchingState().busy);
    const auto& undo = session.undoPoint();
    if (std::string(kind.name) == "undo" && undoBefore) {
      EXPECT_EQ(session.state().matches, undoBefore->matches);
      EXPECT_EQ(session.state().queues, undoBefore->courtQueues);
    } else if (undo && !sameUndoPoint(undo, undoBefore)) {
      EXPECT_EQ(undo->matches, before.matches) << undo->label;
      EXPECT_EQ(undo->courtQueues, before.queues) << undo->label;
    }
    // The commit's own guard must never be what keeps the board sound.
    if (const auto& alert = session.alert()) {
      EXPECT_NE(alert->title, "경기판 충돌을 막았어요") << alert->message;
      EXPECT_NE(alert->title, "경기판 변경을 안전하게 되돌렸어요") << alert->message;
      session.closeAlert();
    }
  }
  if (HasFailure()) return;
  // The evening really went through its motions.
  for (const auto& kind : kinds) EXPECT_GT(taken[kind.name], 20) << kind.name;
  EXPECT_FALSE(session.state().completedGames.empty());
}

}  // namespace
}  // namespace plumora::app
