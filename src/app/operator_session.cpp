/*
 * Holds the operator's evening state and the command helpers that work on it, and runs shared
 * effects after each outermost command. Each replace method swaps one part of the state and bumps
 * that part's generation counter. Some also bump a signature counter, but only when matching's
 * comparison finds the part changed. run tracks nesting depth and calls runEffects only when the
 * outermost command returns. The history index is extended on append, or rebuilt when its
 * generation or session start no longer matches.
 */
#include "app/operator_session.h"

#include "app/board_upkeep.h"
#include "app/court_commands.h"
#include "app/matching_commands.h"
#include "app/matching_job.h"
#include "app/operations_backup.h"
#include "app/queue_commands.h"
#include "app/queue_resolution.h"
#include "app/safe_editing.h"

namespace plumora::app {
namespace {

// What the game history index takes from the court settings.
domain::Millis indexedSessionStart(const std::optional<CourtSettings>& settings) {
  // Without court settings, the index is keyed on a start of 0.
  return settings ? settings->sessionStartedAt : 0;
}

}  // namespace

// MatchingCommands and BoardUpkeep take *matchingJobs_, so it must be initialized before them.
OperatorSession::OperatorSession(SessionServices services)
    : services_(services),
      clock_(services_.scheduler.now()),
      matchingJobs_(std::make_unique<MatchingJobRunner>(*this, services.scheduler, services.random,
                                                        services.log)),
      matching_(std::make_unique<MatchingCommands>(*this, *matchingJobs_, services.scheduler,
                                                   services.random)),
      courts_(std::make_unique<CourtCommands>(*this, services.random)),
      waitingGames_(std::make_unique<QueueCommands>(*this, services.random)),
      upkeep_(std::make_unique<BoardUpkeep>(*this, *matchingJobs_, services.scheduler)),
      resolution_(std::make_unique<QueueResolution>(*this, services.scheduler)),
      edits_(std::make_unique<SafeEditing>(*this, services.scheduler, services.random)),
      backup_(std::make_unique<OperationsBackup>(*this, services.store, services.backup,
                                                 services.scheduler, services.random,
                                                 services.log)) {}

// The repeating clock timer captures this, so it is cancelled before the session goes.
OperatorSession::~OperatorSession() { services_.scheduler.cancel(clockTimer_); }

std::uint64_t OperatorSession::upkeepInputs() const {
  const Generations& g = generations_;
  // Each generation only grows, so their sum moves with any of them.
  return g.board + g.roster + g.completedGames + g.courtSettings;
}

// Unlike upkeepInputs, this sum includes pins. Saved profiles, view, raffle winners and shuttle
// rule are left out, so changing them alone takes no backup.
std::uint64_t OperatorSession::backupInputs() const {
  const Generations& g = generations_;
  // Each generation only grows, so their sum moves with any of them.
  return g.roster + g.courtSettings + g.board + g.completedGames + g.pins;
}

// Returns the history length untouched since the previous call, or empty after a wholesale
// replacement, then sets the current length as the new baseline. Example: 10 games, a call, then 2
// appended: the next call returns 10 and sets 12.
std::optional<std::size_t> OperatorSession::takeBackupHistoryPrefix() {
  const auto prefix = backupHistoryUnchanged_;
  backupHistoryUnchanged_ = state_.completedGames.size();
  return prefix;
}

MatchingState OperatorSession::matchingState() const {
  return MatchingState{matchingJobs_->busy(), matchingJobs_->statusText(),
                       matching_->waitingRounds(), matching_->pinMessage()};
}

// Includes every generation except the view's.
std::uint64_t OperatorSession::stateRevision() const {
  const Generations& g = generations_;
  // Each generation only grows, so their sum moves with any of them.
  return g.roster + g.savedProfiles + g.courtSettings + g.board + g.completedGames + g.pins +
         g.raffleWinners + g.shuttleRule;
}

// If the command throws, the depth is restored and the exception passes on without effects. Nested
// calls such as showNotice inside a command run effects only once, at the outermost return.
void OperatorSession::run(const std::function<void()>& command) {
  ++commandDepth_;
  try {
    command();
  } catch (...) {
    --commandDepth_;
    throw;
  }
  if (--commandDepth_ == 0) runEffects();
}

void OperatorSession::replaceRoster(std::vector<Participant> roster) {
  // The generation moves on every call, even for an equal roster; the signature moves only when
  // samePlayersPart finds a difference.
  if (!matching::samePlayersPart(state_.roster, roster)) ++signature_.players;
  state_.roster = std::move(roster);
  ++generations_.roster;
}

void OperatorSession::replaceSavedProfiles(std::vector<SavedPlayerProfile> profiles) {
  state_.savedProfiles = std::move(profiles);
  ++generations_.savedProfiles;
}

void OperatorSession::replaceCourtSettings(std::optional<CourtSettings> settings) {
  if (!matching::sameCourtsPart(state_.courtSettings, settings)) ++signature_.courts;
  state_.courtSettings = std::move(settings);
  ++generations_.courtSettings;
}

void OperatorSession::replaceBoard(CurrentGames matches, CourtQueues queues) {
  if (!matching::sameBoardPart(state_.matches, state_.queues, matches, queues)) ++signature_.board;
  state_.matches = std::move(matches);
  state_.queues = std::move(queues);
  ++generations_.board;
}

void OperatorSession::replaceCompletedGames(std::vector<CompletedGame> games) {
  if (!matching::sameHistoryPart(state_.completedGames, games)) ++signature_.history;
  // The undo point takes the games it stood on: only games added since follow them.
  if (undo_ && !undo_->completedGames.games) {
    auto before = std::move(state_.completedGames);
    // Example: the undo point recorded 8 games and 10 are being replaced; the first 8 of the old
    // list are kept on the undo point.
    if (before.size() > undo_->completedGames.length) before.resize(undo_->completedGames.length);
    undo_->completedGames.games = std::move(before);
  }
  state_.completedGames = std::move(games);
  ++generations_.completedGames;
  // After a wholesale replacement, no prefix can be assumed equal, so both unchanged-prefix marks
  // are dropped.
  historyUnchanged_.reset();
  backupHistoryUnchanged_.reset();
}

void OperatorSession::replaceCompletedGames(
    std::vector<CompletedGame> games, std::vector<persistence::UnreadableHistoryEntry> unreadable) {
  // The unreadable entries are set before delegating, so the whole replacement happens in one
  // step.
  unreadableHistory_ = std::move(unreadable);
  replaceCompletedGames(std::move(games));
}

void OperatorSession::appendCompletedGame(CompletedGame game) {
  // The index is extended only if it matched the history and session start just before this
  // append. Otherwise, or when add returns false, the generation mismatch makes historyIndex
  // rebuild it.
  const bool indexed = historyIndex_ && indexedHistory_ == generations_.completedGames &&
                       indexedStart_ == indexedSessionStart(state_.courtSettings);
  // Appending leaves the unchanged-prefix marks alone, because the earlier games stay as they
  // were.
  state_.completedGames.push_back(std::move(game));
  ++signature_.history;
  ++generations_.completedGames;
  if (indexed && historyIndex_->add(state_.completedGames.back())) {
    indexedHistory_ = generations_.completedGames;
  }
}

const matching::HistoryIndex& OperatorSession::historyIndex() {
  const auto start = indexedSessionStart(state_.courtSettings);
  if (historyIndex_ && indexedHistory_ == generations_.completedGames && indexedStart_ == start) {
    return *historyIndex_;
  }
  matching::HistoryIndex index(state_.completedGames, state_.courtSettings);
  // Assigned, not made anew: whoever holds the index keeps holding it.
  if (historyIndex_) {
    *historyIndex_ = std::move(index);
  } else {
    historyIndex_.emplace(std::move(index));
  }
  indexedHistory_ = generations_.completedGames;
  indexedStart_ = start;
  return *historyIndex_;
}

void OperatorSession::shortenCompletedGames(std::size_t length) {
  // A length that is not shorter than the list changes nothing, not even the generations.
  if (length >= state_.completedGames.size()) return;
  state_.completedGames.resize(length);
  ++signature_.history;
  ++generations_.completedGames;
  // The prefix marks shrink to the new length: a prefix of 10 shortened to 6 games becomes 6.
  if (historyUnchanged_) historyUnchanged_ = std::min(*historyUnchanged_, length);
  if (backupHistoryUnchanged_) {
    backupHistoryUnchanged_ = std::min(*backupHistoryUnchanged_, length);
  }
}

void OperatorSession::replacePins(std::vector<int> courtNumbers,
                                  std::vector<std::string> playerIds) {
  state_.lockedCourtNumbers = std::move(courtNumbers);
  state_.lockedPlayerIds = std::move(playerIds);
  ++generations_.pins;
}

void OperatorSession::replaceRaffleWinners(std::vector<std::string> winners) {
  state_.raffleWinners = std::move(winners);
  ++generations_.raffleWinners;
}

void OperatorSession::replaceShuttleRule(ShuttleRule rule) {
  state_.shuttleRule = rule;
  ++generations_.shuttleRule;
}

void OperatorSession::setView(OperatorView view) {
  view_ = view;
  ++generations_.view;
}

void OperatorSession::setStartState(StartState state) {
  startState_ = state;
  ++generations_.view;  // the view is stored once the start is settled
}

void OperatorSession::setSetupOpen(bool open) {
  setupOpen_ = open;
  ++generations_.view;
}

void OperatorSession::showNotice(std::string text) {
  // Through run, so an outermost call also writes records and asks for a render.
  run([&] { actionNotice_ = std::move(text); });
}

void OperatorSession::setRosterMessage(std::string text) {
  run([&] { rosterMessage_ = std::move(text); });
}

void OperatorSession::showAlert(std::string title, std::string message,
                                std::optional<std::string> detail) {
  run([&] { alert_ = OperationAlert{std::move(title), std::move(message), std::move(detail)}; });
}

void OperatorSession::closeAlert() {
  run([&] { alert_.reset(); });
}

void OperatorSession::addBoardDialogCloser(std::function<void()> closer) {
  boardDialogClosers_.push_back(std::move(closer));
}

// The alert is dropped directly, without run, so no effects run here.
void OperatorSession::closeBoardDialogs() {
  for (const auto& close : boardDialogClosers_) close();
  alert_.reset();
}

void OperatorSession::notifyChange() {
  persistence::notifyMatchStateUpdated(services_.hub, services_.scheduler);
}

void OperatorSession::runEffects() {
  // Records are written and the board checked only once loading has finished.
  if (loadingDone_) {
    writeChangedRecords();
    // A rollback is itself a board change, so the check runs again on the restored board.
    for (int pass = 0; pass < 3; ++pass) {
      const bool boardChanged =
          generations_.board != checkedBoard_ || generations_.courtSettings != checkedSettings_;
      if (!boardChanged) break;
      persistenceCheck();
    }
  }
  // Backup, matching jobs, upkeep and the clock react after the records are written; the render
  // request comes last.
  backup_->afterChange();
  matchingJobs_->stateChanged();
  upkeep_->afterChange();
  followClock();
  if (renderRequest_) renderRequest_();
}

}  // namespace plumora::app
