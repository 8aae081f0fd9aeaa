#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/evening_state.h"
#include "app/matching_job.h"
#include "app/matching_state.h"
#include "platform/dialogs.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;

// What the board screen does when a command has changed the board.
struct BoardScreenHooks {
  std::function<void()> closeEditor;      // the direct-game editor
  std::function<void()> closeEditTarget;  // the waiting game being edited
  std::function<void()> scrollToBoard;    // bring the match board into view
};

// The operator's automatic matching commands and the pins. The four job commands
// search through a matching job and store their outcome through commitBoard with an
// undo point; the pinned partial rematch searches at once. Each does nothing when it
// may not be pressed. Writes no storage itself; effects run in the session.
class MatchingCommands {
 public:
  MatchingCommands(OperatorSession& session, MatchingJobRunner& jobs,
                   platform::Scheduler& scheduler, platform::Random& random);
  ~MatchingCommands();
  MatchingCommands(const MatchingCommands&) = delete;
  MatchingCommands& operator=(const MatchingCommands&) = delete;

  // New current games on every court; every waiting game is dropped.
  void automaticRematch();
  // One more waiting game behind every court (the current games when there is no board).
  void automaticWaitingRound();
  // One more waiting game behind one court.
  void courtWaitingGame(int courtNumber);
  // New current games plus the chosen number of waiting rounds, after a yes from the
  // operator when there are current games.
  void fullAutomaticSchedule(platform::Dialogs& dialogs);

  int waitingRounds() const { return waitingRounds_; }
  // 1 to 5; other values, and any change while busy, are ignored.
  void setWaitingRounds(int rounds);

  void toggleCourtPin(int courtNumber);
  void togglePlayerPin(int courtNumber, const std::string& playerId);
  void clearAllPins();
  // Rebuilds every READY court around the pins; courts in play stay.
  void pinnedPartialRematch();
  const std::string& pinMessage() const { return pinMessage_; }

  void setBoardScreenHooks(BoardScreenHooks hooks) { hooks_ = std::move(hooks); }

 private:
  struct SchedulePlan;

  MatchingAvailability available() const;
  // A job's answer arrives later on the event loop; dropped if the session is gone.
  std::function<void(GamesOutcome)> later(std::function<void(GamesOutcome)> step);

  void applyNewCurrentGames(const MatchingJob& job, GamesOutcome outcome, bool hadPrevious,
                            const std::string& undoLabel);
  void appendWaitingRound(const MatchingJob& job, GamesOutcome outcome, bool hadPrevious);
  void courtGameFound(const MatchingJob& job, int courtNumber, GamesOutcome outcome,
                      const std::function<void()>& orElse, bool secondTry);
  void scheduleCurrentRound(const std::shared_ptr<SchedulePlan>& plan, GamesOutcome outcome);
  void nextWaitingRound(const std::shared_ptr<SchedulePlan>& plan);
  void scheduleWaitingRound(const std::shared_ptr<SchedulePlan>& plan, GamesOutcome outcome);
  void commitSchedule(const std::shared_ptr<SchedulePlan>& plan);

  // False, with the commit-failure alert shown, when the board was refused.
  bool commit(CurrentGames matches, CourtQueues queues, const std::string& undoLabel);
  CourtQueues emptyQueues() const;
  void showMatchBoard(bool closeEditTarget);
  void callHook(const std::function<void()>& hook) const;
  void setPins(std::vector<int> courts, std::vector<std::string> players, std::string message);

  OperatorSession& session_;
  MatchingJobRunner& jobs_;
  platform::Scheduler& scheduler_;
  platform::Random& random_;
  int waitingRounds_ = kDefaultWaitingRounds;
  std::string pinMessage_;
  BoardScreenHooks hooks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plumora::app
