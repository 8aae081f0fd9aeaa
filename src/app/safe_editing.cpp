/*
 * Runs the saves of the two editors against the session. A waiting game is found again by its id
 * at every stage: the pick check, an optional recommendation on a later scheduler turn, the save
 * check, and a save carried in a SaveRun. That save runs steps 3, 5, 6 and 7, each in its own
 * timer callback, and stops as soon as the session's board generation has moved. The counters
 * latest_ and running_ tie each scheduled callback to the run that posted it, so closeAll or a
 * newer run makes older callbacks return without effect. A READY game's edit is worked out and
 * committed in one call, and then its court and former players are unpinned.
 */
#include "app/safe_editing.h"

#include <algorithm>
#include <exception>
#include <set>

#include "app/board_evening.h"
#include "app/board_upkeep.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "board/board_facts.h"
#include "board/game_slots.h"
#include "domain/board_rules.h"
#include "domain/game_rules.h"

namespace plumora::app {
namespace {

// The undo labels passed in CommitOptions, one for each kind of commit.
constexpr const char* kWaitingEditLabel = "대기게임 수정";
constexpr const char* kCurrentEditLabel = "현재 경기 참가자 수정";
// The detail of every recovery that can be retried. The save worked only on its own copy, so the
// board is unchanged and the edit is kept.
constexpr const char* kKeptGamesDetail =
    "원래 경기와 대기게임은 변경하지 않았습니다. 편집 내용을 유지한 채 다시 시도할 수 있어요.";
// The progress shows three steps even though continueSave runs four internal steps. Step 6 and the
// final write add no progress step of their own.
constexpr int kSaveSteps = 3;

// Empty ids are open places and may repeat. Only a non-empty id seen twice counts: {a,"",a,b}
// gives true, while {a,"","",b} gives false.
bool chosenTwice(const matching::SlotIds& slots) {
  std::set<std::string> seen;
  for (const auto& id : slots) {
    if (!id.empty() && !seen.insert(id).second) return true;
  }
  return false;
}

// Open places are empty-string ids, so the count runs from 0 to kSlots.
int emptyPlaces(const matching::SlotIds& slots) {
  return static_cast<int>(std::count(slots.begin(), slots.end(), std::string()));
}

// The recovery texts of picks that cannot be saved, or none when they can.
std::optional<RecoveryAlert> choiceProblem(const matching::SlotIds& slots,
                                           const std::vector<Participant>& roster) {
  // editChoice yields either the four participants or a problem. Both problems keep the editor as
  // it is and offer no retry.
  const auto choice = board::editChoice(slots, roster);
  const auto* problem = std::get_if<board::EditChoiceProblem>(&choice);
  if (!problem) return std::nullopt;
  if (*problem == board::EditChoiceProblem::NotFourDistinct) {
    return RecoveryAlert{
        "대기게임을 저장할 수 없어요", "서로 다른 참가자 네 명을 모두 선택해 주세요.",
        "편집 화면은 그대로 유지했어요. 빈자리나 중복 선수를 확인해 주세요.", false, false};
  }
  return RecoveryAlert{"참가자 정보가 바뀌었어요",
                       "선택한 네 명 중 오늘 명단에서 찾을 수 없는 참가자가 있어요.",
                       "편집으로 돌아가 현재 참가자를 다시 선택해 주세요.", false, false};
}

// The function-local static empty vector is returned when there are no current games, so the
// returned reference stays valid after the call.
const std::vector<CourtMatch>& currentOf(const EveningState& state) {
  static const std::vector<CourtMatch> kNone;
  return state.matches ? *state.matches : kNone;
}

// position is the game's 1-based place in the queue. Each extra sentence is added only when it has
// something to report: moved reservations, names put in, or games that could not be refilled.
std::string waitingSaveNotice(int courtNumber, int position, const board::RefillReport& report,
                              const std::vector<std::string>& movedNames) {
  std::string text = courtText(courtNumber) + " " + std::to_string(position) +
                     "번째 대기게임을 ID 기준으로 안전하게 수정했어요.";
  if (!movedNames.empty()) {
    text += " " + joinedNames(movedNames) + "님의 기존 직접 예약은 이 대진으로 옮겼어요.";
  }
  if (!report.namesPutIn.empty()) {
    text += " 영향받은 자동 대진은 " + joinedNames(report.namesPutIn) + "님으로 충원했어요.";
  }
  if (report.neededGames > 0) {
    text += " 대체할 수 없는 " + std::to_string(report.neededGames) +
            "개 대진은 운영 조정함에 표시했어요.";
  }
  return text;
}

// The notice takes one of two shapes. Without a reservation, the court's game itself was changed.
// With one, the current game stayed and the picks became the court's next direct game.
std::string currentEditNotice(int courtNumber, const board::CurrentEdit& edit) {
  const auto& report = edit.report;
  if (!edit.reservation) {
    std::string text = courtText(courtNumber) + "의 참가자와 팀을 직접 수정했어요.";
    if (!edit.movedNames.empty()) {
      // When reservations were moved but nobody was put in, a fixed label takes the place of
      // player names.
      const std::string names =
          report.namesPutIn.empty() ? std::string("운영 조정함") : joinedNames(report.namesPutIn);
      text += " 기존 직접 예약은 자동으로 정리하고 빈자리를 " + names + "에서 보완했어요.";
    }
    return text;
  }
  std::string text = "선택한 선수의 현재 경기는 그대로 유지하고, " + std::to_string(courtNumber) +
                     "번 직접 대진을 다음 경기로 예약했어요.";
  if (!edit.movedNames.empty()) {
    text += " 기존 직접 예약의 " + joinedNames(edit.movedNames) + "님은 이 대진으로 옮겼어요.";
  }
  if (!report.namesPutIn.empty()) {
    text += " 비어진 대진은 " + joinedNames(report.namesPutIn) + "님으로 자동 보충했어요.";
  }
  if (report.neededGames > 0) {
    text += " 자동 충원이 불가능한 " + std::to_string(report.neededGames) +
            "개 대진은 운영 조정함에 표시했어요.";
  }
  return text;
}

}  // namespace

// One safe save on its way: the board it started from, and what it has worked out.
struct SafeEditing::SaveRun {
  SaveCheck check;
  // The session's board generation when the save began. boardStill compares against it before
  // every step.
  std::uint64_t boardGeneration = 0;
  // The revision of the starting board, handed to commitBoard at the end.
  std::string revision;
  // The 1-based queue place of the edited game, taken when the save began.
  int position = 1;
  std::vector<Participant> four;
  // The working board, built from the state at the start. Each step replaces parts of it, and only
  // the final step writes it to the session.
  BoardValue board;
  // Gathers the refill results of steps 5 and 6.
  board::RefillReport report;
  std::vector<std::string> movedNames;
};

SafeEditing::SafeEditing(OperatorSession& session, platform::Scheduler& scheduler,
                         platform::Random& random)
    : session_(session), scheduler_(scheduler), random_(random) {
  // A board dialog closing elsewhere tears this edit down too. The pause holds the board upkeep
  // back while holdsUpkeep is true.
  session_.addBoardDialogCloser([this] { closeAll(); });
  session_.upkeep().addPause([this] { return holdsUpkeep(); });
}

// Pending timers capture this object, so they are cancelled before it goes.
SafeEditing::~SafeEditing() {
  scheduler_.cancel(stepTimer_);
  scheduler_.cancel(slowTimer_);
}

// editedCourt_ is not counted, so a READY-game edit on its own does not hold the upkeep back.
bool SafeEditing::holdsUpkeep() const { return target_ || check_ || progress_ || recovery_; }

void SafeEditing::closeAll() {
  target_.reset();
  editedCourt_.reset();
  check_.reset();
  recovery_.reset();
  progress_.reset();
  save_.reset();
  // With running_ at zero, every pending fillEmptyPlaces or continueSave callback returns at its
  // first check.
  running_ = 0;
  scheduler_.cancel(stepTimer_);
  scheduler_.cancel(slowTimer_);
  stepTimer_ = slowTimer_ = 0;
}

// Opening either editor first clears any earlier edit, check, recovery and save. This is why a
// waiting-game target and an edited court are never set at the same time.
void SafeEditing::editWaitingGame(int courtNumber, const std::string& matchId) {
  session_.run([&] {
    closeAll();
    target_ = EditTarget{courtNumber, matchId};
  });
}

void SafeEditing::editCurrentGame(int courtNumber) {
  session_.run([&] {
    closeAll();
    editedCourt_ = courtNumber;
  });
}

void SafeEditing::closeEdit() {
  // Returns before run when nothing is open, so a close with nothing open causes no session run.
  if (!target_ && !editedCourt_ && !check_ && !recovery_ && !progress_) return;
  session_.run([&] { closeAll(); });
}

void SafeEditing::recover(RecoveryAlert alert) {
  session_.run([&] { recovery_ = std::move(alert); });
}

void SafeEditing::showProgress(int step, int total, std::string label) {
  session_.run([&] {
    // Once set, the slow flag survives later step changes. The court comes from the target, else
    // from the save check, else it is 0.
    const bool slow = progress_ && progress_->slow;
    progress_ = SaveProgress{target_ ? target_->courtNumber : (check_ ? check_->courtNumber : 0),
                             step, total, std::move(label), slow};
  });
}

void SafeEditing::checkWaitingGameEdit(bool editorOpen, const matching::SlotIds& slots) {
  // A check is refused while a recommendation or save is showing progress, when there is no
  // target, or when the editor is closed.
  if (!target_ || !editorOpen || progress_) {
    return recover({"수정 대진을 다시 확인해 주세요", "편집 중이던 대진 정보를 찾지 못했어요.",
                    "대기판으로 돌아간 뒤 해당 대진의 수정 버튼을 다시 눌러 주세요.", false,
                    false});
  }
  const auto& state = session_.state();
  // The game is looked up by id. If it has left the queue, the recovery resets the editor instead
  // of saving over whichever game now holds that place.
  if (!board::waitingIndexOf(state.queues, target_->courtNumber, target_->matchId)) {
    return recover({"대기 순서가 변경됐어요",
                    "수정 중이던 대진이 이동하거나 이미 코트에 올라갔어요.",
                    "잘못된 다른 대진을 저장하지 않도록 중단했어요. 최신 대기판에서 다시 선택해 "
                    "주세요.",
                    false, true});
  }
  if (chosenTwice(slots)) {
    return recover({"같은 참가자가 두 번 선택됐어요",
                    "대기게임의 네 자리는 서로 다른 참가자로 구성해야 해요.",
                    "편집으로 돌아가 중복된 선수를 변경해 주세요.", false, false});
  }
  const int empty = emptyPlaces(slots);
  // With all kSlots places empty there is no kept player to recommend around.
  if (empty == static_cast<int>(matching::kSlots)) {
    return recover({"남겨 둔 참가자가 없어요",
                    "최소 한 명은 직접 선택해야 나머지 자리를 공정하게 추천할 수 있어요.",
                    "한 명 이상 선택한 뒤 수정 저장을 다시 눌러 주세요.", false, false});
  }
  // With every place picked, the check runs at once, without waiting for a scheduler turn.
  if (empty == 0) return finishCheck(slots);
  // The recommendation takes a fresh number: counter_ 4 becomes 5, and latest_ and running_ both
  // become 5. A closeAll or a newer save changes running_, and the callback below then returns.
  const std::uint64_t number = ++counter_;
  latest_ = running_ = number;
  showProgress(1, 1, std::to_string(empty) + "자리의 추천 참가자를 계산하고 있어요");
  scheduler_.cancel(stepTimer_);
  // The slots are captured by value for the later turn.
  stepTimer_ = scheduler_.after(0, [this, number, slots] {
    stepTimer_ = 0;
    fillEmptyPlaces(number, slots);
  });
}

void SafeEditing::fillEmptyPlaces(std::uint64_t check, matching::SlotIds slots) {
  // A callback whose number is no longer running, or whose target has gone, stops here.
  if (running_ != check || !target_) return;
  const EditTarget target = *target_;
  const auto& state = session_.state();
  // The game is found again by id, because the queues may have changed while the callback waited.
  const auto index = board::waitingIndexOf(state.queues, target.courtNumber, target.matchId);
  if (!index) {
    endSave(check);
    return recover({"대기게임 상태가 바뀌었어요",
                    "추천을 계산하는 동안 수정 대상이 대기열에서 이동했어요.",
                    "최신 대기판에서 해당 대진을 다시 열어 주세요.", false, true});
  }
  BoardEvening evening(session_);
  // fillSlots gets the current games and queues, the game's court and place, and the picks. An
  // empty result means no fill was found.
  const auto four = matching::fillSlots(
      evening.fill(), matching::FillBoard{currentOf(state), state.queues},
      {target.courtNumber, *index, false}, slots, {}, matching::FillRules{false, false});
  // The recommendation is over either way. endSave clears its progress so that the save check or
  // the recovery can show.
  endSave(check);
  if (!four) {
    return recover(
        {"빈자리에 추천할 참가자가 없어요",
         "현재 코트 배정과 다른 대진 예약을 지키면서 넣을 수 있는 대기자를 찾지 못했어요.",
         "참가자 상태를 확인하거나 편집 화면에서 다른 선수를 직접 선택해 주세요.", false, false});
  }
  // The four returned participants overwrite every slot in order, kept picks included, before the
  // editor is shown them.
  for (std::size_t slot = 0; slot < matching::kSlots; ++slot) slots[slot] = (*four)[slot].id;
  if (hooks_.showSlots) hooks_.showSlots(target.courtNumber, slots);
  finishCheck(slots);
}

void SafeEditing::finishCheck(const matching::SlotIds& slots) {
  const auto& state = session_.state();
  // The picks are judged against the roster first. After that, a missing target ends the check
  // quietly, since the editor was closed in the meantime.
  if (auto problem = choiceProblem(slots, state.roster)) return recover(std::move(*problem));
  if (!target_) return;
  const EditTarget target = *target_;
  const auto index = board::waitingIndexOf(state.queues, target.courtNumber, target.matchId);
  if (!index) {
    return recover({"대기게임 상태가 바뀌었어요",
                    "수정 중이던 대진을 최신 대기열에서 찾지 못했어요.",
                    "다른 대진이 잘못 저장되지 않도록 중단했습니다.", false, true});
  }
  // queueNumber is 1-based, so index 0 becomes 1. impactOf counts the direct reservations and
  // automatic games the save will touch, and the progress labels quote those counts later.
  SaveCheck check{target.courtNumber, target.matchId, slots, static_cast<int>(*index) + 1,
                  board::impactOf(state.queues, currentOf(state), target.matchId, slots)};
  session_.run([&] {
    recovery_.reset();
    check_ = std::move(check);
  });
}

void SafeEditing::continueEditing() {
  if (!check_) return;
  session_.run([&] { check_.reset(); });
}

void SafeEditing::leaveRecovery() {
  if (!recovery_) return;
  // Read before run, because closeAll inside it resets recovery_.
  const bool reset = recovery_->resetEditor;
  session_.run([&] {
    if (!reset) {
      recovery_.reset();
      return;
    }
    closeAll();
    if (hooks_.closeEditor) hooks_.closeEditor();
  });
}

void SafeEditing::retry() {
  // Needs a retryable recovery and no save in progress. Failures during a save leave check_ set,
  // so the same picks are saved again.
  if (!recovery_ || !recovery_->canRetry || progress_) return;
  session_.run([&] { recovery_.reset(); });
  saveWaitingGameEdit();
}

void SafeEditing::saveWaitingGameEdit() {
  if (!check_ || progress_) return;
  const SaveCheck check = *check_;
  const auto& state = session_.state();
  // The game and the picks are checked again, by id and against the roster, because either may
  // have changed while the save check was shown.
  const auto index = board::waitingIndexOf(state.queues, check.courtNumber, check.matchId);
  if (!state.matches || !index) {
    return recover({"대기 순서가 변경됐어요", "검토하던 대진이 이동하거나 이미 코트에 올라갔어요.",
                    "대진 ID를 다시 확인해 잘못된 저장을 막았습니다. 최신 대기판에서 다시 열어 "
                    "주세요.",
                    false, true});
  }
  if (auto problem = choiceProblem(check.playerIds, state.roster)) {
    return recover(std::move(*problem));
  }
  auto run = std::make_unique<SaveRun>();
  run->check = check;
  // Snapshots of the board generation and revision. Every later step and the final commit are
  // judged against them.
  run->boardGeneration = session_.boardGeneration();
  run->revision = domain::boardRevision(state.matches, state.queues);
  run->position = static_cast<int>(*index) + 1;
  // std::get cannot fail here, because choiceProblem has just found no problem for the same ids
  // and roster.
  run->four = std::get<std::vector<Participant>>(board::editChoice(check.playerIds, state.roster));
  run->board = BoardValue{state.matches, state.queues};
  const std::uint64_t number = ++counter_;
  latest_ = running_ = number;
  save_ = std::move(run);
  session_.run([&] { recovery_.reset(); });
  showProgress(1, kSaveSteps, "수정 대진의 고유 ID와 최신 순서를 확인하고 있어요");
  scheduler_.cancel(slowTimer_);
  // Fires only while this save is still the latest and progress is shown, and then only marks the
  // progress as slow.
  slowTimer_ = scheduler_.after(kSlowSaveMs, [this, number] {
    slowTimer_ = 0;
    if (!progress_ || latest_ != number) return;
    session_.run([&] { progress_->slow = true; });
  });
  // The internal steps start at 3, while the progress already shows step 1.
  stepTimer_ = scheduler_.after(0, [this, number] {
    stepTimer_ = 0;
    continueSave(number, 3);
  });
}

bool SafeEditing::boardStill(const SaveRun& run) const {
  return session_.boardGeneration() == run.boardGeneration;
}

void SafeEditing::endSave(std::uint64_t save) {
  scheduler_.cancel(slowTimer_);
  slowTimer_ = 0;
  // Only the latest number clears the progress, so an older run ending does not wipe a newer run's
  // progress. save_ is freed only when this run is the one running.
  if (latest_ == save && progress_) session_.run([&] { progress_.reset(); });
  if (running_ == save) {
    running_ = 0;
    save_.reset();
  }
}

// Steps 3 (the edited game), 5 (reservations moved), 6 (automatic games refilled) and 7
// (the guarded write), one turn of the event loop apart, each on the board the save
// began with or not at all.
void SafeEditing::continueSave(std::uint64_t save, int step) {
  // A callback whose run has been closed or replaced does nothing.
  if (running_ != save || !save_) return;
  SaveRun& run = *save_;
  // Schedules the following step on a fresh scheduler turn, with the same number.
  const auto next = [this, save](int following) {
    stepTimer_ = scheduler_.after(0, [this, save, following] {
      stepTimer_ = 0;
      continueSave(save, following);
    });
  };
  // Any change in board generation since the start abandons the working copy. Nothing has been
  // written, so the recovery allows a retry.
  if (!boardStill(run)) {
    endSave(save);
    return recover({"저장 중 대기 순서가 바뀌었어요",
                    "다른 경기의 종료·승격 또는 자동 조정으로 대기판이 변경됐어요.",
                    kKeptGamesDetail, true, false});
  }
  try {
    BoardEvening evening(session_);
    const SaveCheck& check = run.check;
    switch (step) {
      case 3: {
        // Only the working copy changes. The place found at the start still holds, because the
        // generation has not moved.
        auto& queue = run.board.queues[check.courtNumber];
        const auto index = static_cast<std::size_t>(run.position - 1);
        queue[index] = board::editedGame(queue[index], check.courtNumber, run.four);
        showProgress(2, kSaveSteps,
                     "직접 예약 " + std::to_string(check.conflicts.directReservations) +
                         "개를 안전하게 정리하고 있어요");
        return next(5);
      }
      case 5: {
        // moveDirectReservations gets the four chosen ids as a set, the edited game's id, and the
        // working games. It returns new current games and queues, a report, and the names it
        // moved.
        std::set<std::string> chosen(check.playerIds.begin(), check.playerIds.end());
        auto moved =
            board::moveDirectReservations(evening.fill(), std::move(run.board.queues), chosen,
                                          {check.matchId}, *run.board.matches, random_);
        run.board = BoardValue{std::move(moved.current), std::move(moved.queues)};
        run.report = std::move(moved.report);
        run.movedNames = std::move(moved.movedNames);
        showProgress(3, kSaveSteps,
                     "영향받은 자동 대진 " + std::to_string(check.conflicts.automaticQueueGames) +
                         "개를 공정하게 보충하고 있어요");
        return next(6);
      }
      case 6: {
        // The players still reserved after the move, in queue order, steer the refill. Its names
        // are merged into the report without duplicates, and its needed games are added to the
        // count.
        const auto reserved = board::reservedPlayersInOrder(run.board.queues);
        auto refill =
            board::refillForReservations(evening.fill(), *run.board.matches,
                                         std::move(run.board.queues), reserved, {check.matchId});
        run.board.queues = std::move(refill.queues);
        board::addDistinct(run.report.namesPutIn, refill.report.namesPutIn);
        run.report.neededGames += refill.report.neededGames;
        return next(7);
      }
      // Step 7, or any other step number, falls through to the write below.
      default: break;
    }
  } catch (const std::exception&) {
    endSave(save);
    return recover({"대기게임 저장을 완료하지 못했어요",
                    "예약 이동이나 자동 보충 계산 중 예상하지 못한 문제가 발생했어요.",
                    kKeptGamesDetail, true, false});
  }
  // Moved out before endSave, because endSave frees save_ and with it run.
  const SaveRun finished = std::move(run);
  endSave(save);
  session_.run([&] {
    // On failure the check stays and a retry is offered. A Stale reason gets its own title.
    const auto result = session_.commitBoard(finished.board.matches, finished.board.queues,
                                             CommitOptions{kWaitingEditLabel, finished.revision});
    if (!result.ok) {
      recovery_ =
          RecoveryAlert{result.reason == CommitFailure::Stale ? "저장 중 운영 상태가 바뀌었어요"
                                                              : "대기게임 저장을 완료하지 못했어요",
                        result.detail, kKeptGamesDetail, true, false};
      return;
    }
    // Success closes everything, the editor included, and returns to the operations view with a
    // notice.
    closeAll();
    if (hooks_.closeEditor) hooks_.closeEditor();
    session_.setView(OperatorView::Operations);
    session_.showNotice(waitingSaveNotice(finished.check.courtNumber, finished.position,
                                          finished.report, finished.movedNames));
  });
}

bool SafeEditing::saveCurrentGameEdit(const matching::SlotIds& slots) {
  if (!editedCourt_) return false;
  const int court = *editedCourt_;
  BoardEvening evening(session_);
  // editedCurrentGame works from BoardEvening's fill and board. It yields either a refusal or a
  // CurrentEdit holding the new board.
  auto result = board::editedCurrentGame(evening.fill(), evening.board(), court, slots, random_);
  // A refusal only shows a notice. Nothing is written and the editor stays open.
  if (const auto* refusal = std::get_if<board::CurrentEditRefusal>(&result)) {
    switch (*refusal) {
      case board::CurrentEditRefusal::NotReady:
        session_.showNotice("이미 시작한 경기는 참가자를 수정할 수 없어요.");
        break;
      case board::CurrentEditRefusal::NotFourDistinct:
        session_.showNotice("수정할 현재 경기의 참가자 4명을 서로 다르게 선택해 주세요.");
        break;
      case board::CurrentEditRefusal::NotOnRoster:
        session_.showNotice("오늘 참가자 4명을 선택해 주세요.");
        break;
    }
    return false;
  }
  auto& edit = std::get<board::CurrentEdit>(result);
  bool saved = false;
  session_.run([&] {
    // Both are taken before the commit, because the pins are adjusted from them afterwards.
    const CurrentGames before = session_.state().matches;
    const CourtMatch* former = currentGameOn(session_.state(), court);
    const std::vector<std::string> formerPlayers =
        former ? domain::playerIdsOf(*former) : std::vector<std::string>{};
    const auto commit = session_.commitBoard(edit.board.matches, edit.board.queues,
                                             CommitOptions{kCurrentEditLabel, std::nullopt});
    // A failed commit shows its failure and leaves saved false, with the pins untouched.
    if (!commit.ok) return session_.showCommitFailure(commit);
    // The court and the players it held are no longer pinned, whatever the edit kept.
    auto courts = session_.state().lockedCourtNumbers;
    auto players = session_.state().lockedPlayerIds;
    std::erase(courts, court);
    // Example: courts {1,3} and players {a,b,x}, where court 1 formerly held a, b, c and d, become
    // courts {3} and players {x}.
    for (const auto& id : formerPlayers) std::erase(players, id);
    session_.replacePins(std::move(courts), std::move(players));
    // Gets the current games from before the commit, to compare with those after it.
    dropPinsOfReplacedGames(session_, before);
    closeAll();
    if (hooks_.closeEditor) hooks_.closeEditor();
    session_.setView(OperatorView::Operations);
    session_.showNotice(currentEditNotice(court, edit));
    saved = true;
  });
  return saved;
}

}  // namespace plumora::app
