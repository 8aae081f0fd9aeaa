#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commit_result.h"
#include "app/evening_state.h"
#include "app/matching_state.h"
#include "domain/board_rules.h"
#include "matching/history_stats.h"
#include "matching/state_signature.h"
#include "persistence/backup_service.h"
#include "persistence/board_writer.h"
#include "persistence/broadcast_channel.h"
#include "persistence/evening_writes.h"
#include "persistence/history_writer.h"
#include "persistence/working_store.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plumora::app {

class MatchingJobRunner;
class MatchingCommands;
class CourtCommands;
class QueueCommands;
class BoardUpkeep;
class QueueResolution;
class SafeEditing;
class OperationsBackup;

struct SessionServices {
  persistence::WorkingStore& store;
  platform::Scheduler& scheduler;
  platform::Random& random;
  persistence::BroadcastHub& hub;
  platform::Log& log;
  // The local backup service; null: nothing answers, only the local copy is kept.
  persistence::BackupService* backup = nullptr;
};

// The operator window's evening: one live state, changed only by commands. Every
// command runs through run(); when the outermost command ends, the effects run once:
// changed records are written, the board passes the persistence check, the other
// window is told, and a render is requested.
class OperatorSession {
 public:
  // The operator clock's periods: while a game is played, and otherwise.
  static constexpr std::int64_t kClockPlayingPeriodMs = 1000;
  static constexpr std::int64_t kClockIdlePeriodMs = 30000;

  explicit OperatorSession(SessionServices services);
  ~OperatorSession();
  OperatorSession(const OperatorSession&) = delete;
  OperatorSession& operator=(const OperatorSession&) = delete;

  // Reads the stored evening once (start-up loading), settles the start state and
  // writes every record back in its repaired form.
  void load();

  const EveningState& state() const { return state_; }
  StartState startState() const { return startState_; }
  OperatorView view() const { return view_; }
  bool loadingDone() const { return loadingDone_; }
  const std::optional<UndoSnapshot>& undoPoint() const { return undo_; }
  const std::string& actionNotice() const { return actionNotice_; }
  const std::string& rosterMessage() const { return rosterMessage_; }
  const std::optional<OperationAlert>& alert() const { return alert_; }
  const std::optional<BoardValue>& lastValidBoard() const { return lastValidBoard_; }
  // Moves exactly when something a matching search reads has changed.
  const matching::StateSignature& stateSignature() const { return signature_; }

  // Automatic matching: the job runner and the operator's matching commands, and
  // what the screens show of them.
  MatchingJobRunner& matchingJobs() { return *matchingJobs_; }
  MatchingCommands& matching() { return *matching_; }
  MatchingState matchingState() const;
  // Moves whenever a record of the evening is replaced: what the derived values and
  // the screens' cached regions follow.
  std::uint64_t stateRevision() const;
  // Moves whenever the roster is replaced.
  std::uint64_t rosterRevision() const { return generations_.roster; }
  // Moves whenever the game history or the court settings (the evening's start) are
  // replaced.
  std::uint64_t historyRevision() const {
    return generations_.completedGames + generations_.courtSettings;
  }
  // The game history worked out for the fairness figures; a game that ends is added to
  // it, other changes of the history or of the evening's start build it again when it
  // is next asked for. The same object throughout the session.
  const matching::HistoryIndex& historyIndex();
  // The setup wizard is shown (the main view is then not stored).
  bool setupOpen() const { return setupOpen_; }
  // The operator clock: waiting minutes and elapsed times are read against it.
  domain::Millis clock() const { return clock_; }
  domain::Millis now() const { return services_.scheduler.now(); }
  platform::Random& random() { return services_.random; }

  // The life of a game on its court, the waiting queues and direct games, and the
  // upkeep that starts the next game on a free court by itself.
  CourtCommands& courts() { return *courts_; }
  QueueCommands& waitingGames() { return *waitingGames_; }
  BoardUpkeep& upkeep() { return *upkeep_; }
  // When the next game cannot go on court: the resolution prompt and the replacement
  // review; and the safe saves of edited waiting and current games.
  QueueResolution& resolution() { return *resolution_; }
  const QueueResolution& resolution() const { return *resolution_; }
  SafeEditing& edits() { return *edits_; }
  const SafeEditing& edits() const { return *edits_; }

  // Moves with every change of what the board upkeep reads: the current games, the
  // queues, the roster, the game history and the court settings.
  std::uint64_t upkeepInputs() const;
  // Moves with every replacement of the current games or the queues.
  std::uint64_t boardGeneration() const { return generations_.board; }

  // The evening's backup: the start-up check, the automatic backups, the restore.
  OperationsBackup& backup() { return *backup_; }
  const OperationsBackup& backup() const { return *backup_; }
  // Moves with every change of what a backup holds: the roster, the court settings,
  // the current games, the queues, the game history and the pins.
  std::uint64_t backupInputs() const;
  // Stored history entries this program cannot read, kept where they stood.
  const std::vector<persistence::UnreadableHistoryEntry>& unreadableHistory() const {
    return unreadableHistory_;
  }
  // How many leading games of the history are those of the last backup (none when
  // that is not known); from now on all of them are.
  std::optional<std::size_t> takeBackupHistoryPrefix();

  // Runs a command; nested calls join the outermost one.
  void run(const std::function<void()>& command);

  // Whole-record replacements, for commands.
  void replaceRoster(std::vector<Participant> roster);
  void replaceSavedProfiles(std::vector<SavedPlayerProfile> profiles);
  void replaceCourtSettings(std::optional<CourtSettings> settings);
  void replaceBoard(CurrentGames matches, CourtQueues queues);
  void replaceCompletedGames(std::vector<CompletedGame> games);
  // The same with the entries that cannot be read, which then stand where they say.
  void replaceCompletedGames(std::vector<CompletedGame> games,
                             std::vector<persistence::UnreadableHistoryEntry> unreadable);
  // A game ended: the history grows at its end, without a copy of the games before.
  void appendCompletedGame(CompletedGame game);
  void replacePins(std::vector<int> courtNumbers, std::vector<std::string> playerIds);
  void replaceRaffleWinners(std::vector<std::string> winners);
  void replaceShuttleRule(ShuttleRule rule);
  void setView(OperatorView view);
  void setStartState(StartState state);
  void setSetupOpen(bool open);
  // Writes the court settings at once (only the setup and continuing the previous
  // evening write them).
  void writeCourtSettings();
  // A new evening: the evening's stored records go (history, profiles and the shuttle
  // rule stay), and what this command replaced is not written back.
  void forgetEveningRecords();

  // The guarded board write of the board operations.
  CommitResult commitBoard(CurrentGames matches, CourtQueues queues, const CommitOptions& options);
  void showCommitFailure(const CommitResult& result);

  void rememberUndo(std::string label);
  void undoLast();
  void dismissUndo();
  void showNotice(std::string text);
  void setRosterMessage(std::string text);
  void showAlert(std::string title, std::string message, std::optional<std::string> detail);
  void closeAlert();

  void setRenderRequest(std::function<void()> request) { renderRequest_ = std::move(request); }
  // Screens that own board dialogs register how to close them; undo closes them all.
  void addBoardDialogCloser(std::function<void()> closer);

 private:
  struct Generations {
    std::uint64_t roster = 0, savedProfiles = 0, courtSettings = 0, board = 0, completedGames = 0,
                  pins = 0, raffleWinners = 0, shuttleRule = 0, view = 0;
    bool operator==(const Generations&) const = default;
  };

  // Undo of games added since the undo point: the history keeps its first `length`.
  void shortenCompletedGames(std::size_t length);
  void runEffects();
  void followClock();
  void writeChangedRecords();
  void persistenceCheck();
  void closeBoardDialogs();
  void notifyChange();
  BoardValue currentBoard() const { return {state_.matches, state_.queues}; }

  SessionServices services_;
  EveningState state_;
  StartState startState_ = StartState::Checking;
  OperatorView view_ = OperatorView::Players;
  bool loadingDone_ = false;
  bool setupOpen_ = false;
  std::optional<UndoSnapshot> undo_;
  std::string actionNotice_;
  std::string rosterMessage_;
  std::optional<OperationAlert> alert_;

  Generations generations_;
  matching::StateSignature signature_;
  Generations written_;
  persistence::RosterWriter rosterWriter_;
  std::uint64_t checkedBoard_ = 0;
  std::uint64_t checkedSettings_ = 0;
  std::optional<BoardValue> lastValidBoard_;
  // Stored history entries this program cannot read, written back where they stood.
  std::vector<persistence::UnreadableHistoryEntry> unreadableHistory_;
  persistence::BoardWriter boardWriter_;
  persistence::HistoryWriter historyWriter_;
  // How many leading games are still those of the last history write; none after a
  // whole replacement. The same for the last backup's snapshot.
  std::optional<std::size_t> historyUnchanged_;
  std::optional<matching::HistoryIndex> historyIndex_;
  // The history generation and the evening's start the index was worked out for.
  std::uint64_t indexedHistory_ = 0;
  domain::Millis indexedStart_ = 0;
  std::optional<std::size_t> backupHistoryUnchanged_;
  std::optional<std::vector<domain::BoardIssue>> lastReportedIssues_;

  domain::Millis clock_ = 0;
  std::uint64_t clockBoard_ = 0;
  std::int64_t clockPeriod_ = 0;
  platform::TimerId clockTimer_ = 0;

  int commandDepth_ = 0;
  std::function<void()> renderRequest_;
  std::vector<std::function<void()>> boardDialogClosers_;

  // Last, so that they go first: a job's answer never reaches a session half gone.
  std::unique_ptr<MatchingJobRunner> matchingJobs_;
  std::unique_ptr<MatchingCommands> matching_;
  std::unique_ptr<CourtCommands> courts_;
  std::unique_ptr<QueueCommands> waitingGames_;
  std::unique_ptr<BoardUpkeep> upkeep_;
  std::unique_ptr<QueueResolution> resolution_;
  std::unique_ptr<SafeEditing> edits_;
  std::unique_ptr<OperationsBackup> backup_;
};

}  // namespace plumora::app
