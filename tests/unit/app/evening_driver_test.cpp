// A seeded random evening: the matching commands mixed with pins, status changes and
// removals, games promoted, started and ended, blocked first games resolved through the
// prompt and the replacement review, waiting games moved, deleted, filled from the
// adjustment inbox and edited through the safe save, READY games edited, direct games
// saved, the board upkeep and undo. After every step the board keeps its rules, nobody
// stands in two current games, no active direct reservation's player stands in an
// automatic waiting game once the upkeep may run, the history holds each game once and
// only as it stood on its court, no job is left running, the undo point holds exactly
// the board from before the command that set it, and a safe save either changed the
// game of the edited id or nothing at all.
//
// The dialogs of a blocked game and of a safe save are modal: while one is open, the
// operator can only answer it, and so does the driver.
//
// The step kinds are one table; a new board operation joins the evening as one row.
#include <cmath>
#include <map>
#include <set>

#include "app/court_commands.h"
#include "app/queue_commands.h"
#include "app/queue_resolution.h"
#include "app/roster_commands.h"
#include "app/safe_editing.h"
#include "board/adjustment_inbox.h"
#include "board/blocked_games.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::ParticipantStatus;

constexpr int kSteps = 2000;
constexpr std::uint32_t kSeed = 20240612;
constexpr std::size_t kPlannedAhead = 5;

// The direct-game editor as the driver holds it: the game it edits and the picks.
struct DriverEdit {
  bool waiting = true;
  int court = 0;
  std::string matchId;  // a waiting game's
  matching::SlotIds slots;
};

class EveningDriver {
 public:
  EveningDriver(OperatorSession& session, platform::ManualScheduler& scheduler)
      : session(session), scheduler(scheduler) {
    useInlineWorkers();
    session.edits().setEditorHooks(app::EditorHooks{[this] { edit.reset(); },
                                                    [this](int, const matching::SlotIds& slots) {
                                                      if (edit) edit->slots = slots;
                                                    }});
    const auto closeEditor = [this] {
      edit.reset();
      this->session.edits().closeEdit();
    };
    session.matching().setBoardScreenHooks({closeEditor, closeEditor, {}});
    session.addBoardDialogCloser([this] { edit.reset(); });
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

  void changeStatus(const std::string& id, ParticipantStatus status) {
    app::changeStatus(session, id, status);
  }

  // Waiting games of a court, for picking one.
  std::size_t queueLength(int court) const {
    const auto found = state().queues.find(court);
    return found == state().queues.end() ? 0 : found->second.size();
  }

  // Four different participants, any status; now and then one of `taken` among them, so
  // that the refusal of one participant on two courts is exercised too.
  matching::SlotIds anyFour(const std::set<std::string>& taken) {
    matching::SlotIds four;
    std::set<std::string> chosen;
    for (auto& slot : four) {
      std::string id = anyParticipant().id;
      if (!taken.empty() && chance(0.05)) id = *taken.begin();
      while (chosen.count(id) > 0) id = anyParticipant().id;
      chosen.insert(id);
      slot = id;
    }
    return four;
  }

  void saveDirectGames() {
    board::DirectSelection selection;
    std::set<std::string> taken;
    for (int courts = 1 + pick(2); courts > 0; --courts) {
      auto four = anyFour(taken);
      taken.insert(four.begin(), four.end());
      selection[anyCourt()] = four;
    }
    const auto mode = chance(0.5) ? board::DirectSaveMode::Queue : board::DirectSaveMode::Current;
    session.waitingGames().saveDirectGames(selection, mode);
  }

  // A modal dialog of a blocked game or of a safe save is open.
  bool modalOpen() const {
    const auto& edits = session.edits();
    return session.resolution().anyOpen() || edits.saveCheck() || edits.progress() ||
           edits.recovery();
  }

  // The waiting game at a random place, or none when every queue is empty.
  std::optional<std::pair<int, std::size_t>> anyWaitingGame() {
    std::vector<std::pair<int, std::size_t>> places;
    for (const auto& [court, queue] : state().queues) {
      for (std::size_t i = 0; i < queue.size(); ++i) places.emplace_back(court, i);
    }
    if (places.empty()) return std::nullopt;
    return places[static_cast<std::size_t>(pick(static_cast<int>(places.size())))];
  }

  // The picks of an opened game, some of them changed or emptied.
  matching::SlotIds changedPicks(const CourtMatch& game) {
    matching::SlotIds slots;
    const auto ids = domain::playerIdsOf(game);
    for (std::size_t i = 0; i < ids.size() && i < slots.size(); ++i) slots[i] = ids[i];
    for (auto& slot : slots) {
      if (chance(0.25)) slot = anyParticipant().id;
      if (chance(0.1)) slot.clear();
    }
    return slots;
  }

  // A court waiting for its next game whose first waiting game cannot go on court.
  std::optional<int> blockedCourt() const {
    if (!state().matches) return std::nullopt;
    const auto reserved = domain::activeReservationIds(state().queues);
    for (const auto& game : *state().matches) {
      const auto phase = domain::courtPhase(game);
      const auto& queue = waitingGamesOn(state(), game.courtNumber);
      if ((phase != domain::CourtPhase::Wait && phase != domain::CourtPhase::Done) ||
          queue.empty()) {
        continue;
      }
      if (board::headBlock(game.courtNumber, queue.front(), *state().matches, state().roster,
                           reserved)) {
        return game.courtNumber;
      }
    }
    return std::nullopt;
  }

  void openWaitingEdit() {
    const auto place = anyWaitingGame();
    if (!place) return;
    const CourtMatch& game = state().queues.at(place->first)[place->second];
    edit = DriverEdit{true, place->first, game.id, changedPicks(game)};
    session.edits().editWaitingGame(place->first, game.id);
  }

  void openCurrentEdit() {
    const int court = anyCourt();
    const CourtMatch* game = gameOn(court);
    if (!game || domain::courtPhase(*game) != domain::CourtPhase::Ready) return;
    edit = DriverEdit{false, court, {}, changedPicks(*game)};
    session.edits().editCurrentGame(court);
  }

  // Every game of the board by id, current games and waiting games.
  static std::map<std::string, std::vector<std::string>> playersById(const BoardValue& board) {
    std::map<std::string, std::vector<std::string>> games;
    if (board.matches) {
      for (const auto& game : *board.matches) games[game.id] = domain::playerIdsOf(game);
    }
    for (const auto& [court, queue] : board.queues) {
      for (const auto& game : queue) games[game.id] = domain::playerIdsOf(game);
    }
    return games;
  }

  // "확인하고 안전하게 저장", sometimes with another change landing during the save's steps.
  // The save applies to the game of the edited id, or changes nothing.
  void saveCheckedEdit() {
    const SaveCheck check = *session.edits().saveCheck();
    session.edits().saveWaitingGameEdit();
    if (chance(0.3)) session.courts().promoteNextGame(anyCourt());
    if (chance(0.2)) {
      if (const auto place = anyWaitingGame()) {
        session.waitingGames().deleteWaitingGame(place->first, place->second);
      }
    }
    const BoardValue interleaved{state().matches, state().queues};
    const auto savesBefore = saves;
    while (session.edits().progress()) scheduler.advance(0);
    const bool saved = !session.edits().saveCheck() && !session.edits().recovery();
    const BoardValue after{state().matches, state().queues};
    if (!saved) {
      EXPECT_EQ(after, interleaved) << "a stopped save changed the board";
      return;
    }
    ++saves;
    const auto games = playersById(after);
    const auto edited = games.find(check.matchId);
    ASSERT_NE(edited, games.end()) << "the edited game is gone";
    const std::vector<std::string> chosen(check.playerIds.begin(), check.playerIds.end());
    EXPECT_EQ(edited->second, chosen) << "the save went into another game";
    EXPECT_EQ(savesBefore + 1, saves);
  }

  void answerSaveDialogs() {
    auto& edits = session.edits();
    if (edits.recovery()) {
      if (edits.recovery()->canRetry && chance(0.5)) return edits.retry();
      return edits.leaveRecovery();
    }
    if (edits.saveCheck()) {
      if (chance(0.2)) return edits.continueEditing();
      return saveCheckedEdit();
    }
  }

  void answerResolution() {
    auto& resolution = session.resolution();
    if (resolution.review()) {
      if (chance(0.3)) {
        const auto slot = static_cast<std::size_t>(pick(4));
        resolution.chooseForSlot(slot, anyParticipant().id);
      }
      if (chance(0.15)) return resolution.closeReview();
      resolution.confirmReplacement();
      // A refused choice: the operator keeps the game as it was.
      if (resolution.review() && resolution.review()->error) resolution.closeReview();
      return;
    }
    const auto& prompt = *resolution.prompt();
    const double roll = random.next();
    if (roll < 0.2) return resolution.keep();
    if (prompt.fallback && roll < 0.6) return resolution.takeFallback();
    resolution.reviewReplacement();
    if (chance(0.2)) changeStatus(anyParticipant().id, ParticipantStatus::Available);
  }

  void answerModal() {
    if (session.resolution().anyOpen()) return answerResolution();
    answerSaveDialogs();
  }

  std::optional<DriverEdit> edit;
  int saves = 0;

  void registerNewcomer() {
    const RegistrationDraft draft{"새 참가자 " + std::to_string(++newcomers_),
                                  chance(0.5) ? domain::Gender::Man : domain::Gender::Woman,
                                  domain::Grade::C};
    auto prepared = prepareRegistration(session, draft);
    if (auto* participant = std::get_if<Participant>(&prepared)) {
      finishRegistration(session, std::move(*participant), domain::ShuttleStatus::Confirmed, false);
    }
  }

 private:
  int newcomers_ = 0;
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
      {"clear pins", 2, [](EveningDriver& d) { d.session.matching().clearAllPins(); }},
      {"pinned partial rematch", 2,
       [](EveningDriver& d) { d.session.matching().pinnedPartialRematch(); }},
      {"status change", 4,
       [](EveningDriver& d) {
         // Half of the changes bring someone back, so the evening keeps its players.
         const ParticipantStatus statuses[] = {ParticipantStatus::Available,
                                               ParticipantStatus::Available,
                                               ParticipantStatus::Resting, ParticipantStatus::Left};
         d.changeStatus(d.anyParticipant().id, statuses[d.pick(4)]);
       }},
      {"job overtaken by a status change", 2,
       [](EveningDriver& d) {
         d.held = HeldWorkers{};
         d.session.matchingJobs().setWorkerLauncher(d.held.launcher());
         d.session.matching().automaticRematch();
         if (d.held.started() > 0) d.held.answer();
         d.changeStatus(d.anyParticipant().id, ParticipantStatus::Resting);
         d.settle();
         d.useInlineWorkers();
       }},
      {"promote the next game", 4,
       [](EveningDriver& d) { d.session.courts().promoteNextGame(d.anyCourt()); }},
      {"start a game", 4, [](EveningDriver& d) { d.session.courts().startGame(d.anyCourt()); }},
      {"start all courts", 2, [](EveningDriver& d) { d.session.courts().startAllCourts(); }},
      {"end a game", 7, [](EveningDriver& d) { d.session.courts().endGame(d.anyCourt()); }},
      {"answer the end-game prompt", 3,
       [](EveningDriver& d) {
         d.session.courts().answerEndGamePrompt(d.chance(0.6) ? EndGameAnswer::Promote
                                                              : EndGameAnswer::EndOnly);
       }},
      {"move a waiting game", 3,
       [](EveningDriver& d) {
         const int court = d.anyCourt();
         const auto length = static_cast<int>(d.queueLength(court));
         if (length == 0) return;
         d.session.waitingGames().moveWaitingGame(court, static_cast<std::size_t>(d.pick(length)),
                                                  d.chance(0.5) ? -1 : 1);
       }},
      {"delete a waiting game", 2,
       [](EveningDriver& d) {
         const int court = d.anyCourt();
         const auto length = static_cast<int>(d.queueLength(court));
         if (length == 0) return;
         d.session.waitingGames().deleteWaitingGame(court,
                                                    static_cast<std::size_t>(d.pick(length)));
       }},
      {"direct games", 3, [](EveningDriver& d) { d.saveDirectGames(); }},
      // The way a direct game comes first without a queue edit: the game before it
      // goes with a player who rests, and the upkeep must protect its players.
      {"someone ahead of a queued direct game rests", 3,
       [](EveningDriver& d) {
         for (const auto& [court, queue] : d.state().queues) {
           if (queue.size() < 2 || queue[0].isManual() || !queue[1].isManual()) continue;
           const auto behind = domain::playerIdsOf(queue[1]);
           for (const auto& id : domain::playerIdsOf(queue[0])) {
             if (std::find(behind.begin(), behind.end(), id) != behind.end()) continue;
             return d.changeStatus(id, ParticipantStatus::Resting);
           }
         }
       }},
      {"a newcomer registers", 2, [](EveningDriver& d) { d.registerNewcomer(); }},
      {"a participant is removed", 1,
       [](EveningDriver& d) { removeParticipant(d.session, d.anyParticipant().id); }},
      {"edit a waiting game", 4,
       [](EveningDriver& d) {
         d.openWaitingEdit();
         if (d.edit && d.chance(0.6)) d.session.edits().checkWaitingGameEdit(true, d.edit->slots);
       }},
      {"edit a READY game", 2,
       [](EveningDriver& d) {
         d.openCurrentEdit();
         if (d.edit && d.chance(0.6)) d.session.edits().saveCurrentGameEdit(d.edit->slots);
       }},
      {"promote a court whose next game is blocked", 4,
       [](EveningDriver& d) {
         if (const auto court = d.blockedCourt()) d.session.courts().promoteNextGame(*court);
       }},
      {"save the edit", 4,
       [](EveningDriver& d) {
         if (!d.edit) return;
         if (!d.edit->waiting) {
           d.session.edits().saveCurrentGameEdit(d.edit->slots);
           return;
         }
         d.session.edits().checkWaitingGameEdit(true, d.edit->slots);
       }},
      {"cancel the edit", 2,
       [](EveningDriver& d) {
         d.edit.reset();
         d.session.edits().closeEdit();
       }},
      {"fill from the adjustment inbox", 2,
       [](EveningDriver& d) {
         const auto entries = board::inboxEntries(d.state().queues);
         if (entries.empty()) return;
         const auto& entry =
             entries[static_cast<std::size_t>(d.pick(static_cast<int>(entries.size())))];
         d.session.waitingGames().autoFillFromInbox(entry.courtNumber, entry.index,
                                                    d.chance(0.9) ? entry.matchId : "stale");
       }},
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

// Every court and team a game was seen with on court, by game id.
using SeenOnCourt = std::map<std::string, std::set<std::pair<int, std::vector<std::string>>>>;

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

  // Games left for the adjustment inbox may keep a reserved player: the inbox refills
  // them without the reserved players.
  void checkReservations(const EveningState& state) {
    const auto reserved = domain::activeReservationIds(state.queues);
    for (const auto& [court, queue] : state.queues) {
      for (const auto& game : queue) {
        if (game.isManual() || game.isNeeded()) continue;
        for (const auto& id : domain::playerIdsOf(game)) {
          EXPECT_EQ(reserved.count(id), 0u)
              << id << " is reserved and in automatic game " << game.id << " of court " << court;
        }
      }
    }
  }

  void see(const EveningState& state) {
    if (!state.matches) return;
    for (const auto& game : *state.matches) {
      if (game.status == domain::MatchStatus::Playing) {
        seen_[game.id].insert({game.courtNumber, domain::playerIdsOf(game)});
      }
    }
  }

  void checkHistory(const EveningState& state) {
    std::set<std::string> matchIds;
    for (const auto& game : state.completedGames) {
      EXPECT_TRUE(matchIds.insert(game.matchId).second) << game.matchId << " recorded twice";
      std::vector<std::string> players;
      for (const auto& p : game.teamA) players.push_back(p.id);
      for (const auto& p : game.teamB) players.push_back(p.id);
      EXPECT_EQ(seen_[game.matchId].count({game.courtNumber, players}), 1u)
          << game.matchId << " was recorded with players it never had on court "
          << game.courtNumber;
    }
  }

  SeenOnCourt seen_;
};

TEST_F(EveningDriverTest, ThousandsOfRandomStepsKeepTheBoardSound) {
  auto roster = people(11, 9);
  roster[3].grade = domain::Grade::A;
  roster[14].grade = domain::Grade::E;
  OperatorSession& session = startMatching({1, 2, 3, 4}, roster);
  EveningDriver driver(session, scheduler_);
  const auto kinds = stepKinds();
  std::map<std::string, int> taken;

  const StepKind answer{"answer a modal dialog", 0, [](EveningDriver& d) { d.answerModal(); }};
  for (int step = 0; step < kSteps && !HasFailure(); ++step) {
    const StepKind& kind = driver.modalOpen() ? answer : pickStep(kinds, driver);
    SCOPED_TRACE("step " + std::to_string(step) + ": " + kind.name);
    const BoardValue before{session.state().matches, session.state().queues};
    const auto undoBefore = session.undoPoint();

    kind.run(driver);
    // Undo restores the board as it was; the upkeep may move it on afterwards.
    if (std::string(kind.name) == "undo" && undoBefore) {
      EXPECT_EQ(session.state().matches, undoBefore->matches);
      EXPECT_EQ(session.state().queues, undoBefore->courtQueues);
    }
    driver.settle();
    ++taken[kind.name];

    const auto& state = session.state();
    checkBoard(state);
    // The upkeep releases reserved players; it waits while a game is edited or resolved.
    if (!session.edits().holdsUpkeep() && !session.resolution().anyOpen()) {
      checkReservations(state);
    }
    see(state);
    checkHistory(state);
    EXPECT_FALSE(session.matchingState().busy);
    const auto& undo = session.undoPoint();
    if (std::string(kind.name) != "undo" && undo && !sameUndoPoint(undo, undoBefore)) {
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
  EXPECT_GT(taken[answer.name], 100);
  EXPECT_GT(driver.saves, 10) << "safe saves that went through";
  EXPECT_GT(session.state().completedGames.size(), 20u);
}

}  // namespace
}  // namespace plumora::app
