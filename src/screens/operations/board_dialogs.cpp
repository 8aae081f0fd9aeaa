/*
 * Decides which pending board dialogs show now, and builds the end-game prompt's text.
 * shownBoardDialogs copies the flags and clears those that must wait. The end-game prompt holds
 * back both resolution dialogs, and of those two only the newer shows. Save progress holds back
 * the recovery alert, and either of them holds back the save check. The operation alert waits for
 * every other pending dialog.
 */
#include "screens/operations/board_dialogs.h"

#include <string>

namespace plumora::screens {

PendingBoardDialogs shownBoardDialogs(const PendingBoardDialogs& pending) {
  PendingBoardDialogs shown;
  shown.endGamePrompt = pending.endGamePrompt;
  // Each resolution dialog would wait for the other, and then neither (nor the alert)
  // would show: the newer one goes first.
  const bool reviewFirst = pending.replacementReview && pending.reviewIsNewer;
  // With both resolution dialogs pending and reviewIsNewer true, reviewFirst is true: the queue
  // resolution is hidden and the review shows. With reviewIsNewer false, the reverse happens.
  const bool promptFirst = pending.queueResolution && !pending.reviewIsNewer;
  shown.queueResolution = pending.queueResolution && !pending.endGamePrompt && !reviewFirst;
  shown.replacementReview = pending.replacementReview && !pending.endGamePrompt && !promptFirst;
  shown.reviewIsNewer = pending.reviewIsNewer;
  shown.saveCheck = pending.saveCheck && !pending.saveProgress && !pending.recoveryAlert;
  shown.saveProgress = pending.saveProgress;
  shown.recoveryAlert = pending.recoveryAlert && !pending.saveProgress;
  shown.operationAlert = pending.operationAlert && !pending.endGamePrompt &&
                         !pending.queueResolution && !pending.replacementReview &&
                         !pending.saveCheck && !pending.saveProgress && !pending.recoveryAlert;
  return shown;
}

domain::Json presentEndGamePrompt(int courtNumber) {
  const std::string court = std::to_string(courtNumber);
  return {{"kicker", "COURT " + court + " · GAME COMPLETE"},
          {"title", court + "번 코트 경기를 종료했어요"},
          {"promoteLabel", court + "번 코트 다음 경기 올리기, 경기는 시작하지 않음"}};
}

}  // namespace plumora::screens
