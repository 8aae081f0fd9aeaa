#pragma once

#include <optional>

#include "domain/json_codec.h"

namespace plumora::screens {

// The board's modal dialogs that are waiting to be answered.
struct PendingBoardDialogs {
  bool endGamePrompt = false;
  bool queueResolution = false;
  bool replacementReview = false;
  bool saveCheck = false;
  bool saveProgress = false;
  bool recoveryAlert = false;
  bool operationAlert = false;
  // Of the two resolution dialogs, the review is the newer one (it is opened from the
  // prompt). When both are pending, the newer shows.
  bool reviewIsNewer = true;

  bool operator==(const PendingBoardDialogs&) const = default;
};

// Which of the pending dialogs show now: some wait behind others, so that a decision
// about a game is never hidden under a notice.
PendingBoardDialogs shownBoardDialogs(const PendingBoardDialogs& pending);

// The dialog after a game ended while games wait behind its court.
domain::Json presentEndGamePrompt(int courtNumber);

}  // namespace plumora::screens
