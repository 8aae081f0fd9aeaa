/*
 * Carries out the operator's court buttons: start one or all startable courts, end a game, promote
 * the next waiting game, and answer the prompt that follows an end. Start and end change the board
 * directly through replaceBoard, inside one session run with an undo point. applyPromotion goes
 * through commitBoard, so the promoted board is validated and stored first. endGame opens an
 * EndGamePrompt when games still wait on the court, and the answer rechecks that the ended game is
 * still the court's game before promoting. The prompt is dropped whenever the session closes its
 * board dialogs.
 */
#include "app/court_commands.h"

#include <algorithm>

#include "app/board_evening.h"
#include "app/matching_state.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "app/queue_resolution.h"
#include "board/blocked_games.h"
#include "board/board_facts.h"
#include "domain/game_rules.h"
#include "domain/time_format.h"

namespace plumora::app {
namespace {

using domain::CourtPhase;

constexpr const char* kNotStartableTitle = "이 코트는 아직 시작할 수 없어요";
constexpr const char* kNotStartableMessage =
    "같은 선수가 다른 코트에 배정되어 있거나 네 명 구성을 다시 확인해야 해요.";
constexpr const char* kNotStartableDetail =
    "현재 진행 경기와 다른 READY 코트를 확인한 뒤 참가자를 조정해 주세요.";
constexpr const char* kStartLabel = "경기 시작";
constexpr const char* kStartAllLabel = "모든 코트 시작";
constexpr const char* kEndLabel = "경기 종료";
constexpr const char* kPromoteLabel = "다음 경기 올리기";


// Gives nothing when the court has no current game; otherwise the phase of that game.
std::optional<CourtPhase> phaseOf(const EveningState& state, int courtNumber) {
  const CourtMatch* game = currentGameOn(state, courtNumber);
  if (!game) return std::nullopt;
  return domain::courtPhase(*game);
}

}  // namespace

CourtCommands::CourtCommands(OperatorSession& session, platform::Random& random)
    : session_(session), random_(random) {
  // The session's board-dialog closers also drop a pending end-game prompt.
  session_.addBoardDialogCloser([this] { prompt_.reset(); });
}

void CourtCommands::startGame(int courtNumber) {
  const auto& state = session_.state();
  // A press on a court that is no longer READY is a stale button.
  if (phaseOf(state, courtNumber) != CourtPhase::Ready) return;
  // A READY court starts only if startableCourts lists it for the current roster. Otherwise the
  // alert explains the refusal and the board stays as it is.
  const auto startable = board::startableCourts(*state.matches, state.roster);
  if (std::find(startable.begin(), startable.end(), courtNumber) == startable.end()) {
    session_.showAlert(kNotStartableTitle, kNotStartableMessage, kNotStartableDetail);
    return;
  }
  session_.run([&] {
    session_.rememberUndo(kStartLabel);
    const auto at = session_.now();
    // The same instant stamps the game start and the notice.
    session_.replaceBoard(board::withGamesStarted(*state.matches, {courtNumber}, at), state.queues);
    session_.showNotice(courtText(courtNumber) + " 경기를 " + domain::formatClock(at) +
                        "에 시작했어요.");
  });
}

void CourtCommands::startAllCourts() {
  const auto& state = session_.state();
  if (!state.matches) return;
  const auto startable = board::startableCourts(*state.matches, state.roster);
  // When nothing can start there is no run, no undo point and no notice.
  if (startable.empty()) return;
  session_.run([&] {
    session_.rememberUndo(kStartAllLabel);
    const auto at = session_.now();
    // The notice counts the started courts: with courts 1, 3 and 4 startable it reads 3.
    session_.replaceBoard(board::withGamesStarted(*state.matches, startable, at), state.queues);
    session_.showNotice(std::to_string(startable.size()) + "개 코트를 " + domain::formatClock(at) +
                        "에 한꺼번에 시작했어요.");
  });
}

void CourtCommands::endGame(int courtNumber) {
  const auto& state = session_.state();
  if (!state.matches) return;
  const auto at = session_.now();
  // board::endGame gives nothing when the court cannot end, and the press is then ignored.
  auto ended = board::endGame(*state.matches, state.completedGames, courtNumber, at, random_);
  if (!ended) return;
  session_.run([&] {
    session_.rememberUndo(kEndLabel);
    // The id comes from the board before the replacement. The prompt answer later compares it with
    // the court's game.
    const std::string endedId = currentGameOn(state, courtNumber)->id;
    // A completed-game record is appended only when endGame produced one.
    if (ended->record) session_.appendCompletedGame(std::move(*ended->record));
    session_.replaceBoard(std::move(ended->current), state.queues);
    session_.closeAlert();
    // Ending leaves the queues unchanged, so the prompt opens only when games wait on this court.
    if (!waitingGamesOn(state, courtNumber).empty()) {
      prompt_ = EndGamePrompt{courtNumber, endedId};
      session_.showNotice(courtText(courtNumber) + " 경기를 종료하고 경기 수에 반영했어요.");
    } else {
      session_.showNotice(courtText(courtNumber) + " 경기를 종료했어요. 현재 올릴 대기게임은 없어요.");
    }
  });
}

void CourtCommands::answerEndGamePrompt(EndGameAnswer answer) {
  if (!prompt_) return;
  // The prompt is copied because prompt_ is reset inside the run before its fields are used.
  const EndGamePrompt prompt = *prompt_;
  session_.run([&] {
    prompt_.reset();
    if (answer == EndGameAnswer::EndOnly) {
      session_.showNotice(courtText(prompt.courtNumber) + "는 경기 종료 상태로 유지했어요.");
      return;
    }
    const CourtMatch* game = currentGameOn(session_.state(), prompt.courtNumber);
    // The court's game must still be the ended game and carry an end time. Otherwise the board
    // changed between the end and the answer, and nothing is promoted.
    if (!game || game->id != prompt.endedMatchId || !game->endedAt) {
      session_.showNotice(courtText(prompt.courtNumber) +
                          " 상태가 바뀌어 다음 대진을 다시 확인해 주세요.");
      return;
    }
    promoteNextGame(prompt.courtNumber);
  });
}

void CourtCommands::promoteNextGame(int courtNumber) {
  const auto& state = session_.state();
  const auto phase = phaseOf(state, courtNumber);
  // Only a court whose game is waiting or done takes its next game. Other phases make the press
  // stale.
  if (phase != CourtPhase::Wait && phase != CourtPhase::Done) return;
  const auto& queue = waitingGamesOn(state, courtNumber);
  if (queue.empty()) {
    session_.showNotice(courtText(courtNumber) + "에 올릴 대기게임이 없어요.");
    return;
  }
  const auto decision = board::decidePromotion(courtNumber, queue, *state.matches, state.roster,
                                               domain::activeReservationIds(state.queues));
  // Any decision other than promoting the queue head opens the resolution dialog for the court
  // instead of changing the board.
  if (decision->kind != board::PromotionKind::PromoteHead) {
    session_.resolution().open(courtNumber);
    return;
  }
  PromotionOptions options;
  options.undoLabel = kPromoteLabel;
  options.message = courtText(courtNumber) +
                    "의 첫 번째 대기게임을 READY로 올렸어요. 선수 입장 후 시작을 눌러 주세요.";
  applyPromotion(courtNumber, queue.front().id, options);
}

bool CourtCommands::applyPromotion(int courtNumber, const std::string& matchId,
                                   const PromotionOptions& options) {
  // The work happens on a copy of the board, so session state is untouched until commitBoard.
  const BoardEvening evening(session_);
  board::BoardValue board = evening.board();
  if (options.game) {
    // The game goes on court as the operator confirmed it, from where it waits.
    auto& source = board.queues[options.sourceCourtNumber.value_or(courtNumber)];
    // Every waiting entry with that id in the source queue is replaced by the confirmed game.
    for (auto& waiting : source) {
      if (waiting.id == matchId) waiting = *options.game;
    }
  }
  auto promoted = board::promotedBoard(
      board, {courtNumber, matchId, options.sourceCourtNumber, options.bypassForMatchId});
  // promotedBoard gives nothing when the move cannot be made. false is then returned with no alert
  // shown.
  if (!promoted) return false;
  bool ok = false;
  session_.run([&] {
    // The board before the commit is kept so the pins of games it replaced can be dropped.
    const CurrentGames before = session_.state().matches;
    auto result = session_.commitBoard(std::move(promoted->matches), std::move(promoted->queues),
                                       CommitOptions{options.undoLabel, std::nullopt});
    // A refused commit shows its alert and leaves pins, alert and notice as they were; ok stays
    // false.
    if (!result.ok) return session_.showCommitFailure(result);
    dropPinsOfReplacedGames(session_, before);
    session_.closeAlert();
    session_.showNotice(options.message);
    ok = true;
  });
  return ok;
}

}  // namespace plumora::app
