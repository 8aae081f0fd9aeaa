/*
 * Validates and stores a replacement board, installs it in the session, and checks afterwards
 * whatever board the session holds. commitBoard refuses a stale revision, an invalid board or
 * missing settings before it touches storage. It then writes a transaction record holding the
 * before and after texts, followed by the current board, and puts the old text back if either
 * write fails. Only after storage succeeds does it change the board in memory: it records an undo
 * point and marks the board and settings generations as already checked. persistenceCheck rolls an
 * invalid board back to the last valid one, or writes a valid one. showCommitFailure turns each
 * failure reason into an alert.
 */
#include "app/operator_session.h"
#include "domain/ids.h"
#include "domain/stored_board.h"
#include "persistence/board_writer.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::app {
namespace {

namespace keys = persistence::keys;

constexpr const char* kStaleDetail = "계산을 시작한 뒤 다른 경기나 대기 순서가 변경됐어요.";
constexpr const char* kMissingBoardDetail = "현재 코트 설정이나 경기판 정보를 찾지 못했어요.";
constexpr const char* kStorageDetail = "브라우저 저장공간에 변경 내용을 기록하지 못했어요.";
constexpr const char* kKeptBoardDetail =
    "현재 경기와 기존 대기게임은 그대로 유지했습니다. 최신 화면을 확인한 뒤 다시 시도해 주세요.";

}  // namespace

CommitResult OperatorSession::commitBoard(CurrentGames matches, CourtQueues queues,
                                          const CommitOptions& options) {
  // A set expectedBaseRevision must equal the revision of the board held now. A mismatch means the
  // board changed after the caller read it, so the new board is refused before any validation or
  // write.
  if (options.expectedBaseRevision &&
      *options.expectedBaseRevision != domain::boardRevision(state_.matches, state_.queues)) {
    return CommitResult::failure(CommitFailure::Stale, kStaleDetail);
  }
  // Validation runs on the proposed board, and only its first issue is reported.
  const auto validation = domain::validateBoard(matches, queues);
  if (!validation.valid) {
    return CommitResult::failure(CommitFailure::Invalid,
                                 domain::issueMessage(validation.issues.front()));
  }
  // This is checked after validation, so an invalid board reports its own issue rather than this
  // message. An empty current-games value is never committed here.
  if (!state_.courtSettings || !matches) {
    return CommitResult::failure(CommitFailure::Invalid, kMissingBoardDetail);
  }
  // Each board is written as JSON once: the board before is the one stored last (its
  // games' texts are kept), the transaction record is put together from the two texts.
  const CourtSettings& settings = *state_.courtSettings;
  // The same instant stamps the operation id and the transaction record.
  const auto now = services_.scheduler.now();
  const std::string operationId = domain::makeId("board-operation", now, services_.random);
  std::optional<std::string> before;
  // before stays empty when no board is held yet. A failed write then removes the stored board
  // instead of restoring old text.
  if (state_.matches) before = boardWriter_.text(settings.numbers, *state_.matches, state_.queues);
  const std::string after = boardWriter_.text(settings.numbers, *matches, queues);

  auto& store = services_.store;
  // The transaction record is written first. The current-board write is tried only if that
  // succeeded, because && short-circuits.
  const bool written = store.set(keys::kBoardTransaction,
                                 persistence::boardTransactionText(
                                     operationId, now, before ? &*before : nullptr, after)) &&
                       store.set(keys::kCurrentMatch, after);
  // The record is removed on both the success and the failure path.
  store.remove(keys::kBoardTransaction);
  // A failed write restores the previous board text, or removes the stored board when there was
  // none. The in-memory board stays untouched.
  if (!written) {
    if (before) {
      store.set(keys::kCurrentMatch, *before);
    } else {
      persistence::removeStoredBoard(store);
    }
    return CommitResult::failure(CommitFailure::Storage, kStorageDetail);
  }

  run([&] {
    // The undo point is taken before replaceBoard, so it captures the board as it stood before the
    // commit.
    rememberUndo(options.undoLabel);
    // The copy for lastValidBoard_ is made before matches and queues are moved into the session.
    lastValidBoard_ = BoardValue{matches, queues};
    lastReportedIssues_.reset();
    replaceBoard(std::move(matches), std::move(queues));
    // Validated and stored just now: the persistence check has nothing left to do.
    checkedBoard_ = generations_.board;
    checkedSettings_ = generations_.courtSettings;
    notifyChange();
  });
  return CommitResult::success();
}

void OperatorSession::showCommitFailure(const CommitResult& result) {
  // Success and results without a reason show nothing.
  if (result.ok || !result.reason) return;
  switch (*result.reason) {
    case CommitFailure::Stale:
      showAlert("운영 상태가 방금 변경됐어요", result.detail, kKeptBoardDetail);
      break;
    case CommitFailure::Invalid:
      showAlert("경기판 충돌을 막았어요", result.detail, kKeptBoardDetail);
      break;
    case CommitFailure::Storage:
      showAlert("변경 내용을 저장하지 못했어요", result.detail,
                "현재 경기와 대기게임은 변경하지 않았습니다. 자동백업 상태를 확인한 뒤 다시 시도해 "
                "주세요.");
      break;
  }
}

void OperatorSession::persistenceCheck() {
  // The generations are marked as checked first, so every return below still counts this state as
  // seen.
  checkedBoard_ = generations_.board;
  checkedSettings_ = generations_.courtSettings;
  // Without a board or court settings, the stored board is removed and the last valid board
  // becomes empty.
  if (!state_.matches || !state_.courtSettings) {
    persistence::removeStoredBoard(services_.store);
    lastValidBoard_ = BoardValue{std::nullopt, {}};
    notifyChange();
    return;
  }
  const auto validation = domain::validateBoard(state_.matches, state_.queues);
  if (!validation.valid) {
    // The board rolls back to the last valid board when there is one. The alert is raised only
    // when the issue list differs from the one last reported, so the same bad state does not alert
    // twice.
    if (lastValidBoard_) replaceBoard(lastValidBoard_->matches, lastValidBoard_->queues);
    if (lastReportedIssues_ != validation.issues) {
      lastReportedIssues_ = validation.issues;
      alert_ = OperationAlert{
          "경기판 변경을 안전하게 되돌렸어요", domain::issueMessage(validation.issues.front()),
          "마지막 정상 경기판은 유지했습니다. 같은 작업을 다시 시도하거나 해당 대진을 직접 확인해 "
          "주세요."};
    }
    return;
  }
  lastReportedIssues_.reset();
  // This is recorded before the write, so a failed write still leaves this board as the rollback
  // target.
  lastValidBoard_ = currentBoard();
  if (!boardWriter_.write(services_.store, state_.courtSettings->numbers, *state_.matches,
                          state_.queues)) {
    alert_ = OperationAlert{
        "운영 상태를 저장하지 못했어요", "브라우저 저장공간에 현재 경기판을 기록하지 못했습니다.",
        "현재 화면은 유지했어요. 불필요한 브라우저 데이터를 정리하거나 자동백업 상태를 확인한 뒤 "
        "다시 시도해 주세요."};
    return;
  }
  // Change listeners are notified only after a successful write.
  notifyChange();
}

}  // namespace plumora::app
