/*
 * Carries out the operator's queue edits: moving and deleting a waiting game, filling an inbox
 * game's empty places, and saving directly chosen games to the queues or as current games. Each
 * edit is first worked out by a board function from a BoardEvening, outside any command. Only a
 * result is then applied inside session_.run, so a refused or empty edit changes nothing. Most
 * paths write through commit(), the guarded board write that also drops pins of replaced games.
 * The inbox fill replaces the queues directly. Notices join fixed wording with the refill report.
 */
#include "app/queue_commands.h"

#include "app/board_evening.h"
#include "app/matching_state.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "app/queue_resolution.h"
#include "board/adjustment_inbox.h"
#include "board/queue_edit.h"

namespace plumora::app {
namespace {

using board::DirectSaveMode;
using board::DirectSaveRefusalKind;

// Undo labels, one for each kind of edit.
constexpr const char* kMoveLabel = "대기게임 순서 변경";
constexpr const char* kDeleteLabel = "대기게임 삭제";
constexpr const char* kQueueSaveLabel = "직접 만든 대기게임 추가";
constexpr const char* kCurrentSaveLabel = "직접 만든 매칭 적용";
constexpr const char* kInboxFillLabel = "운영 조정 자동 보충";

std::string count(int n) { return std::to_string(n); }

// How each notice words what the refills did: "{before}{names}{after}" when someone was
// put in, "{before}{count}{after}" when games were left for the inbox.
struct RefillWords {
  const char* namesBefore;
  const char* namesAfter;
  const char* neededBefore;
  const char* neededAfter;
};

// Each half is added only when it has content. A report with names and 2 needed games gives
// namesBefore, the joined names, namesAfter, then neededBefore, "2" and neededAfter. An empty
// report gives an empty string, so the caller's sentence stands alone.
std::string refillNotice(const board::RefillReport& report, const RefillWords& words) {
  std::string text;
  if (!report.namesPutIn.empty()) {
    text += words.namesBefore + joinedNames(report.namesPutIn) + words.namesAfter;
  }
  if (report.neededGames > 0) {
    text += words.neededBefore + count(report.neededGames) + words.neededAfter;
  }
  return text;
}

// Each wording starts with a space because it follows a finished sentence. The four differ only by
// the edit that caused the refill.
constexpr RefillWords kMoveWords{" 새 첫 직접대진 예약과 겹친 자동게임은 ", "님으로 보충했어요.",
                                 " 해결되지 않은 ", "개 대진은 운영 조정함에 표시했어요."};
constexpr RefillWords kDeleteWords{" 새 첫 직접대진과 겹친 자동게임은 ", "님으로 보충했어요.",
                                   " 보충하지 못한 ", "개 대진은 운영 조정함에 표시했어요."};
constexpr RefillWords kQueueSaveWords{" 비어진 자리는 ", "님으로 자동 보충했어요.",
                                      " 자동 보충이 불가능한 ",
                                      "개 대진은 운영 조정함에 표시했어요."};
constexpr RefillWords kCurrentSaveWords{" 비어진 자리는 ", "님으로 자동 보충했어요.",
                                        " 해결되지 않은 ",
                                        "개 대진은 운영 조정함에서 먼저 확인해 주세요."};

// A current save with no reservation courts returns early, without moved names or refill text.
// Queue saves and reservation saves get both appended.
std::string directSaveNotice(const board::DirectSave& save, DirectSaveMode mode) {
  std::string text;
  if (mode == DirectSaveMode::Queue) {
    text =
        "직접 만든 게임을 각 코트 대기열의 마지막 순서에 추가했어요. 직접대진도 표시된 순서대로 "
        "진행합니다.";
  } else if (save.reservationCourts.empty()) {
    return "직접 만든 매칭을 현재 경기로 적용했어요.";
  } else {
    text = "직접 대진 " + count(static_cast<int>(save.reservationCourts.size())) +
           "개를 다음 경기로 예약했어요. 준비 전에는 아래 자동게임을 임시 진행합니다.";
  }
  if (!save.movedNames.empty()) {
    text += " 기존 직접 예약의 " + joinedNames(save.movedNames) + "님은 새 대진으로 옮겼어요.";
  }
  return text + refillNotice(save.report,
                             mode == DirectSaveMode::Queue ? kQueueSaveWords : kCurrentSaveWords);
}

}  // namespace

QueueCommands::QueueCommands(OperatorSession& session, platform::Random& random)
    : session_(session), random_(random) {}

bool QueueCommands::commit(board::BoardValue board, const std::string& undoLabel) {
  // The current games from before the write are kept for dropPinsOfReplacedGames, which runs only
  // after a successful write.
  const CurrentGames before = session_.state().matches;
  const auto result = session_.commitBoard(std::move(board.matches), std::move(board.queues),
                                           CommitOptions{undoLabel, std::nullopt});
  // On a refused write the failure is shown, pins stay, and the caller skips its notice.
  if (!result.ok) {
    session_.showCommitFailure(result);
    return false;
  }
  dropPinsOfReplacedGames(session_, before);
  return true;
}

void QueueCommands::moveWaitingGame(int courtNumber, std::size_t index, int direction) {
  // The edit is worked out before run, so a move that yields nothing returns without opening a
  // command.
  BoardEvening evening(session_);
  auto edit = board::movedWaitingGame(evening.fill(), evening.board(), courtNumber, index,
                                      direction, random_);
  if (!edit) return;
  session_.run([&] {
    if (!commit(std::move(edit->board), kMoveLabel)) return;
    // The notice position is one-based. Moving index 2 up lands at index 1 and shows 2; moving it
    // down lands at index 3 and shows 4.
    const auto position = direction < 0 ? index : index + 2;
    session_.showNotice(std::to_string(courtNumber) + "번 코트 대기게임을 " +
                        std::to_string(position) + "번째 순서로 옮겼어요." +
                        refillNotice(edit->report, kMoveWords));
  });
}

void QueueCommands::deleteWaitingGame(int courtNumber, std::size_t index) {
  BoardEvening evening(session_);
  auto edit =
      board::deletedWaitingGame(evening.fill(), evening.board(), courtNumber, index, random_);
  if (!edit) return;
  session_.run([&] {
    if (!commit(std::move(edit->board), kDeleteLabel)) return;
    session_.showNotice("대기게임을 삭제했어요." + refillNotice(edit->report, kDeleteWords));
  });
}

void QueueCommands::autoFillFromInbox(int courtNumber, std::size_t index,
                                      const std::string& matchId) {
  const auto& queue = waitingGamesOn(session_.state(), courtNumber);
  // Checks that the slot still holds the same game and that it still needs players. Otherwise the
  // resolution shows that this court's queue changed, and nothing is edited.
  if (index >= queue.size() || queue[index].id != matchId || !queue[index].isNeeded()) {
    return session_.resolution().showQueueChanged(courtNumber);
  }
  // index + 1 makes the place one-based in the notice.
  const std::string place =
      std::to_string(courtNumber) + "번 코트 " + std::to_string(index + 1) + "번째 대진";
  BoardEvening evening(session_);
  auto fill = board::inboxFilled(evening.fill(), evening.board(), courtNumber, index);
  if (!fill) {
    return session_.showNotice(place + "에 지금 넣을 수 있는 적합한 선수가 없어요.");
  }
  // Written without the guarded commit: the persistence check validates it.
  session_.run([&] {
    // No undo label reaches commitBoard on this path, so the undo point is taken explicitly. The
    // current games are passed back unchanged, only the queues are replaced, and pins are not
    // touched.
    session_.rememberUndo(kInboxFillLabel);
    session_.replaceBoard(session_.state().matches, std::move(fill->queues));
    session_.showNotice(place + "의 빈자리를 " + joinedNames(fill->namesPutIn) +
                        "님으로 자동 보충했어요.");
  });
}

bool QueueCommands::saveDirectGames(const board::DirectSelection& selection, DirectSaveMode mode) {
  const auto& settings = session_.state().courtSettings;
  // Without court settings there is nothing to place games on. Returns false with no notice.
  if (!settings) return false;
  BoardEvening evening(session_);
  auto result = board::savedDirectGames(evening.fill(), evening.board(), settings->numbers,
                                        selection, mode, random_);
  // A refusal is shown as a notice and reported as not saved.
  if (const auto* refusal = std::get_if<board::DirectSaveRefusal>(&result)) {
    showRefusal(*refusal);
    return false;
  }
  auto& save = std::get<board::DirectSave>(result);
  bool saved = false;
  session_.run([&] {
    // The notice below reads the save's report and names, not its board.
    if (!commit(std::move(save.board),
                mode == DirectSaveMode::Queue ? kQueueSaveLabel : kCurrentSaveLabel)) {
      return;
    }
    // Applying as current games clears every pin, and only after the commit succeeded.
    if (mode == DirectSaveMode::Current) session_.replacePins({}, {});
    session_.showNotice(directSaveNotice(save, mode));
    // The view switch, editor close and saved flag happen only on success. If commit refuses,
    // saved stays false.
    session_.setView(OperatorView::Operations);
    if (closeEditor_) closeEditor_();
    saved = true;
  });
  return saved;
}

void QueueCommands::showRefusal(const board::DirectSaveRefusal& refusal) {
  switch (refusal.kind) {
    case DirectSaveRefusalKind::PlayerOnTwoCourts:
      return session_.showNotice("한 참가자가 두 코트에 중복으로 선택되어 있어요.");
    case DirectSaveRefusalKind::IncompleteCourt:
      return session_.showNotice(std::to_string(refusal.courtNumber) +
                                 "번 코트는 4명을 모두 선택하거나 비워 주세요.");
    case DirectSaveRefusalKind::ParticipantGone:
      return session_.showNotice("선택한 참가자 정보를 다시 확인해 주세요.");
    case DirectSaveRefusalKind::NothingChosen:
      return session_.showNotice("최소 한 코트에 참가자 4명을 선택해 주세요.");
    // NoBoard shows nothing, and saveDirectGames still returns false.
    case DirectSaveRefusalKind::NoBoard: return;
  }
}

}  // namespace plumora::app
