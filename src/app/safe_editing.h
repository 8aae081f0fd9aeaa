#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/game_edits.h"
#include "matching/slot_fill.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;

// The waiting game the editor has open, known by its id rather than its position.
struct EditTarget {
  int courtNumber = 0;
  std::string matchId;

  bool operator==(const EditTarget&) const = default;
};

// What a waiting-game save will touch, shown before it runs.
struct SaveCheck {
  int courtNumber = 0;
  std::string matchId;
  matching::SlotIds playerIds;
  int queueNumber = 1;  // the game's position, from 1
  board::ImpactCounts conflicts;

  bool operator==(const SaveCheck&) const = default;
};

struct SaveProgress {
  int courtNumber = 0;
  int step = 1;
  int totalSteps = 1;
  std::string label;
  bool slow = false;

  bool operator==(const SaveProgress&) const = default;
};

struct RecoveryAlert {
  std::string title;
  std::string message;
  std::string detail;
  bool canRetry = false;
  // The game moved or vanished: the way back closes the editor.
  bool resetEditor = false;

  bool operator==(const RecoveryAlert&) const = default;
};

// What the editor is asked to do by the saves.
struct EditorHooks {
  std::function<void()> closeEditor;
  // The recommendation filled the empty places of the edited court.
  std::function<void(int courtNumber, const matching::SlotIds& slots)> showSlots;
};

// Saving an edited waiting game or READY game. A waiting game is saved by its id,
// after a check of what the save touches, in visible steps that stop without a change
// as soon as the board they started from is no longer the board in memory; a READY
// game is applied at once, or waits first in the queue when its players cannot go on
// court now. Holds the board upkeep back while a waiting game is being edited or
// saved. Writes no storage; effects run in the session.
class SafeEditing {
 public:
  // A save that runs this long shows a note that it is still working.
  static constexpr std::int64_t kSlowSaveMs = 1200;

  SafeEditing(OperatorSession& session, platform::Scheduler& scheduler, platform::Random& random);
  ~SafeEditing();
  SafeEditing(const SafeEditing&) = delete;
  SafeEditing& operator=(const SafeEditing&) = delete;

  void setEditorHooks(EditorHooks hooks) { hooks_ = std::move(hooks); }

  // The editor opened on a waiting game (its "수정", or the inbox's "직접 검색").
  void editWaitingGame(int courtNumber, const std::string& matchId);
  // The editor opened on a court's READY game ("선수 수정").
  void editCurrentGame(int courtNumber);
  // The editor closed: the target, the edited court, the save check and the recovery go.
  void closeEdit();

  // "수정 저장": checks the picks and opens the save check, after filling empty places
  // from a fair recommendation. `editorOpen` is whether the editor shows the target.
  void checkWaitingGameEdit(bool editorOpen, const matching::SlotIds& slots);
  // "확인하고 안전하게 저장", and the recovery's "같은 내용으로 다시 시도".
  void saveWaitingGameEdit();
  // "계속 수정하기", the close mark and Escape of the save check.
  void continueEditing();
  // The recovery's way back: "편집으로 돌아가기" or "최신 대기판으로 돌아가기".
  void leaveRecovery();
  void retry();

  // "현재 경기 수정 저장". True when saved (the editor then closes).
  bool saveCurrentGameEdit(const matching::SlotIds& slots);

  const std::optional<EditTarget>& target() const { return target_; }
  std::optional<int> editedCourt() const { return editedCourt_; }
  const std::optional<SaveCheck>& saveCheck() const { return check_; }
  const std::optional<SaveProgress>& progress() const { return progress_; }
  const std::optional<RecoveryAlert>& recovery() const { return recovery_; }
  // An edit of a waiting game is under way: the upkeep waits for it.
  bool holdsUpkeep() const;

 private:
  struct SaveRun;

  void closeAll();
  void recover(RecoveryAlert alert);
  void finishCheck(const matching::SlotIds& slots);
  void fillEmptyPlaces(std::uint64_t check, matching::SlotIds slots);
  void showProgress(int step, int total, std::string label);
  void continueSave(std::uint64_t save, int step);
  bool boardStill(const SaveRun& run) const;
  void endSave(std::uint64_t save);

  OperatorSession& session_;
  platform::Scheduler& scheduler_;
  platform::Random& random_;
  EditorHooks hooks_;
  std::optional<EditTarget> target_;
  std::optional<int> editedCourt_;
  std::optional<SaveCheck> check_;
  std::optional<SaveProgress> progress_;
  std::optional<RecoveryAlert> recovery_;
  // Each save and each recommendation takes the next number; only the latest may clear
  // the progress, and a continuation whose number is no longer running stops.
  std::uint64_t counter_ = 0;
  std::uint64_t latest_ = 0;
  std::uint64_t running_ = 0;
  std::unique_ptr<SaveRun> save_;
  platform::TimerId stepTimer_ = 0;
  platform::TimerId slowTimer_ = 0;
};

}  // namespace plumora::app
