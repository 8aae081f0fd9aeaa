#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/blocked_games.h"
#include "matching/slot_fill.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;

enum class ResolutionKind {
  ReplaceAutomatic,  // an automatic first game is blocked
  BypassDirect,      // a direct first game is blocked and a ready automatic game may go
  WaitDirect,        // a direct first game is blocked and nothing may go ahead of it
};

// The question after "다음 경기 올리기" found the court's first waiting game blocked.
struct QueueResolutionPrompt {
  ResolutionKind kind = ResolutionKind::ReplaceAutomatic;
  int courtNumber = 0;
  std::string headMatchId;
  std::vector<std::string> blockedPlayerIds;  // ReplaceAutomatic
  board::BlockReport blockReport;
  std::optional<board::ReadyFallback> fallback;
  // While the replacements are worked out: every button waits.
  bool busy = false;

  bool operator==(const QueueResolutionPrompt&) const = default;
};

// The recommended replacements, which the operator may change before confirming.
struct ReplacementReview {
  int courtNumber = 0;
  std::string matchId;
  matching::SlotIds originalPlayerIds;  // empty text for an empty place
  std::vector<std::string> blockedPlayerIds;
  matching::SlotIds recommendedPlayerIds;
  matching::SlotIds draftPlayerIds;  // the operator's present choice
  std::optional<std::string> error;

  bool operator==(const ReplacementReview&) const = default;
};

// What the board does when the court's next game cannot go on court: explains why in
// the prompt and offers a way out: keep the game, let a ready automatic game go first,
// or review fair replacements and confirm them. Every way out reads the latest board
// again and, when it moved, changes nothing and says so. The prompt and the review
// are never open together, and each holds the board upkeep back. Writes no storage;
// effects run in the session.
class QueueResolution {
 public:
  QueueResolution(OperatorSession& session, platform::Scheduler& scheduler);
  ~QueueResolution();
  QueueResolution(const QueueResolution&) = delete;
  QueueResolution& operator=(const QueueResolution&) = delete;

  // "다음 경기 올리기" on a court whose first waiting game is blocked.
  void open(int courtNumber);
  // "대진 그대로 두기" / "직접 대진 기다리기", the close mark and Escape.
  void keep();
  // "추천 자동게임 먼저 올리기" / "준비된 자동게임 먼저 올리기".
  void takeFallback();
  // "선수 교체 검토" / "다른 선수 추천받기": works the replacements out over two turns of
  // the event loop, then opens the review.
  void reviewReplacement();

  // A place of the review set to a participant (or to nobody).
  void chooseForSlot(std::size_t slot, const std::string& participantId);
  // "확인하고 READY로 올리기".
  void confirmReplacement();
  // "원래 대진 유지", and Escape.
  void closeReview();

  // The board moved under an open dialog: it closes and the operation alert says so.
  void showQueueChanged(int courtNumber);

  const std::optional<QueueResolutionPrompt>& prompt() const { return prompt_; }
  const std::optional<ReplacementReview>& review() const { return review_; }
  // The review was opened after the prompt (the newer of the two shows).
  bool reviewIsNewer() const { return reviewOpened_ > promptOpened_; }
  bool anyOpen() const { return prompt_.has_value() || review_.has_value(); }

 private:
  void closeAll();
  void workOutReplacements(std::uint64_t boardGeneration, std::uint64_t run);
  void offerReplacements(std::optional<matching::FourPlayers> four, std::uint64_t run);
  bool promptOfRun(std::uint64_t run) const;

  OperatorSession& session_;
  platform::Scheduler& scheduler_;
  std::optional<QueueResolutionPrompt> prompt_;
  std::optional<ReplacementReview> review_;
  std::uint64_t opened_ = 0;
  std::uint64_t promptOpened_ = 0;
  std::uint64_t reviewOpened_ = 0;
  // The replacement search in progress belongs to the prompt opened as this number.
  std::uint64_t run_ = 0;
  platform::TimerId timer_ = 0;
};

}  // namespace plumora::app
