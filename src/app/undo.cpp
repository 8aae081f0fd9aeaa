/*
 * Keeps one undo point for the operator session and restores it. rememberUndo copies the roster,
 * profiles, board, queues and pins, but for history it records only the completed-game count.
 * undoLast restores everything inside run() and clears the point, so each point can be undone
 * once, and a newer rememberUndo replaces the older point.
 */
#include "app/operator_session.h"

namespace plumora::app {

void OperatorSession::rememberUndo(std::string label) {
  undo_ = UndoSnapshot{std::move(label),
                       state_.roster,
                       state_.savedProfiles,
                       state_.matches,
                       state_.queues,
                       UndoHistory{state_.completedGames.size(), std::nullopt},
                       state_.lockedCourtNumbers,
                       state_.lockedPlayerIds};
}

void OperatorSession::undoLast() {
  if (!undo_) return;
  run([&] {
    UndoSnapshot point = std::move(*undo_);
    undo_.reset();
    replaceRoster(std::move(point.players));
    replaceSavedProfiles(std::move(point.savedProfiles));
    replaceBoard(std::move(point.matches), std::move(point.courtQueues));
    // rememberUndo leaves `games` empty, so its points take the shortening branch: a point taken
    // at 12 completed games cuts history back to 12.
    if (point.completedGames.games) {
      replaceCompletedGames(std::move(*point.completedGames.games));
    } else {
      shortenCompletedGames(point.completedGames.length);
    }
    replacePins(std::move(point.lockedCourtNumbers), std::move(point.lockedPlayerIds));
    closeBoardDialogs();
    const std::string message = "'" + point.label + "' 작업을 되돌렸어요.";
    rosterMessage_ = message;
    actionNotice_ = message;
  });
}

void OperatorSession::dismissUndo() {
  run([&] { undo_.reset(); });
}

}  // namespace plumora::app
