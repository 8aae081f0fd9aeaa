/*
 * Runs the dialog for a court whose first waiting game is blocked. open builds a prompt from the
 * promotion decision. Each way out (keep, takeFallback, reviewReplacement, confirmReplacement)
 * reads the session state again and calls showQueueChanged instead of acting when the head game or
 * the decision has moved. The replacement search runs over two scheduled turns: reviewReplacement
 * marks the prompt busy, workOutReplacements computes four players, and offerReplacements turns
 * them into a ReplacementReview that takes the prompt's place. The counter opened_ stamps each
 * prompt and review, and promptOfRun uses the stamp to drop late callbacks. Every visible change
 * goes through session_.run, after closeAll where a dialog is opened or closed.
 */
#include "app/queue_resolution.h"

#include <exception>

#include "app/board_evening.h"
#include "app/board_upkeep.h"
#include "app/court_commands.h"
#include "app/matching_state.h"
#include "app/notice_text.h"
#include "app/operator_session.h"
#include "board/board_facts.h"
#include "board/game_slots.h"
#include "board/replacement.h"
#include "domain/game_rules.h"
#include "matching/history_stats.h"

namespace plumora::app {
namespace {

using board::PromotionKind;

// There is no decision while the board has no matches. Otherwise the court's waiting queue is
// judged against the current games, the roster and the ids held by active reservations.
std::optional<board::PromotionDecision> decisionFor(const EveningState& state, int courtNumber) {
  if (!state.matches) return std::nullopt;
  return board::decidePromotion(courtNumber, waitingGamesOn(state, courtNumber), *state.matches,
                                state.roster, domain::activeReservationIds(state.queues));
}

// The court's first waiting game when it is still the game the dialog is about.
const CourtMatch* firstGameStill(const EveningState& state, int courtNumber,
                                 const std::string& matchId) {
  const auto& queue = waitingGamesOn(state, courtNumber);
  // Only the front game is compared. A head that moved down the queue, an emptied queue or a board
  // without matches all count as changed.
  if (!state.matches || queue.empty() || queue.front().id != matchId) return nullptr;
  return &queue.front();
}

CourtCommands::PromotionOptions fallbackPromotion(const QueueResolutionPrompt& prompt) {
  const board::ReadyFallback& fallback = *prompt.fallback;
  const std::string position = std::to_string(fallback.sourceQueueNumber);
  CourtCommands::PromotionOptions options;
  options.bypassForMatchId = prompt.headMatchId;
  options.sourceCourtNumber = fallback.sourceCourtNumber;
  // SameCourtBypass takes the game from this court's own queue. Otherwise it comes from
  // sourceCourtNumber, and the message names both courts.
  if (fallback.mode == board::FallbackMode::SameCourtBypass) {
    options.undoLabel = "같은 코트 준비 경기 먼저 올리기";
    options.message = courtText(prompt.courtNumber) + "의 막힌 첫 대진은 그대로 두고, " + position +
                      "번째 자동 대기게임을 READY로 먼저 올렸어요.";
  } else {
    options.undoLabel = "다른 코트 준비 경기 가져오기";
    options.message = courtText(fallback.sourceCourtNumber) + "의 " + position +
                      "번째 자동 대기게임을 " + courtText(prompt.courtNumber) +
                      " READY로 옮겼어요. 막힌 첫 대진은 그대로 유지했어요.";
  }
  return options;
}

// Gives the text shown in the review for each refusal kind; only CannotGoNow puts the refusal's
// name into it.
std::string refusalText(const board::ReplacementRefusal& refusal) {
  switch (refusal.kind) {
    case board::ReplacementRefusalKind::NotFourDistinct:
      return "서로 다른 참가자 네 명을 모두 선택해 주세요.";
    case board::ReplacementRefusalKind::CannotGoNow:
      return refusal.name + "님은 현재 바로 코트에 들어갈 수 없어요. 다른 참가자로 변경해 주세요.";
    case board::ReplacementRefusalKind::NotOnRoster:
      return "선택한 참가자 정보를 다시 확인해 주세요.";
    case board::ReplacementRefusalKind::NotAutomaticShape:
      return "남복·여복 또는 팀마다 남녀 한 명씩인 혼복으로 구성해 주세요.";
  }
  // Reached only for a kind value outside the listed cases, and gives empty text.
  return {};
}

// The sentence is built in parts. The "instead of the removed" part is dropped when nothing was
// removed, and a generic phrase stands in for the names when nothing was added.
std::string replacementMessage(int courtNumber, const board::Replacement& replacement) {
  std::string text = courtText(courtNumber) + "는 ";
  if (!replacement.removed.empty()) text += joinedNames(replacement.removed) + "님 대신 ";
  text += replacement.added.empty() ? std::string("선택한 참가자") : joinedNames(replacement.added);
  return text + "님을 반영해 READY로 올렸어요.";
}

}  // namespace

QueueResolution::QueueResolution(OperatorSession& session, platform::Scheduler& scheduler)
    : session_(session), scheduler_(scheduler) {
  // The session closes board dialogs through this hook, and the upkeep gets anyOpen as its pause
  // condition, so it is held back while either dialog shows.
  session_.addBoardDialogCloser([this] { closeAll(); });
  session_.upkeep().addPause([this] { return anyOpen(); });
}

// A pending search callback captures this, so it is cancelled before the object is gone.
QueueResolution::~QueueResolution() { scheduler_.cancel(timer_); }

void QueueResolution::closeAll() {
  prompt_.reset();
  review_.reset();
  // Cancelling drops any search step in flight; timer_ at 0 marks that no step is pending.
  scheduler_.cancel(timer_);
  timer_ = 0;
}

bool QueueResolution::promptOfRun(std::uint64_t run) const {
  // A callback belongs to the prompt stamped run. After that prompt closes, or a newer one opens
  // with a larger stamp, the callback is stale.
  return prompt_ && promptOpened_ == run;
}

void QueueResolution::open(int courtNumber) {
  const auto& state = session_.state();
  const auto decision = decisionFor(state, courtNumber);
  // PromoteHead means nothing is blocked, so no prompt opens. A board without matches gives no
  // decision and also opens nothing.
  if (!decision || decision->kind == PromotionKind::PromoteHead) return;
  const CourtMatch& first = waitingGamesOn(state, courtNumber).front();
  const auto reserved = domain::activeReservationIds(state.queues);
  QueueResolutionPrompt prompt;
  prompt.courtNumber = courtNumber;
  prompt.headMatchId = first.id;
  prompt.blockReport = board::blockReportFor(courtNumber, first, *state.matches, state.roster,
                                             reserved, board::reservationCourts(state.queues));
  prompt.fallback =
      board::findReadyFallback(courtNumber, state.queues, *state.matches, state.roster, reserved);
  // A blocked automatic head becomes ReplaceAutomatic, carrying its blocked players. A blocked
  // direct head becomes BypassDirect when a ready fallback exists, else WaitDirect.
  if (decision->kind == PromotionKind::ReplaceAutomatic) {
    prompt.kind = ResolutionKind::ReplaceAutomatic;
    prompt.blockedPlayerIds = decision->blockedPlayerIds;
  } else {
    prompt.kind = prompt.fallback ? ResolutionKind::BypassDirect : ResolutionKind::WaitDirect;
  }
  // closeAll clears any review and pending search before the prompt moves in, and the notice and
  // alert are cleared so the dialog stands alone.
  session_.run([&] {
    closeAll();
    prompt_ = std::move(prompt);
    // Each opening takes a fresh stamp: for example, the third dialog of the evening gets 3, and
    // later callbacks compare against it.
    promptOpened_ = ++opened_;
    session_.showNotice("");
    session_.closeAlert();
  });
}

void QueueResolution::keep() {
  // Ignored while busy, so the prompt cannot be closed under a running search.
  if (!prompt_ || prompt_->busy) return;
  // Copied because closeAll inside run resets prompt_.
  const QueueResolutionPrompt prompt = *prompt_;
  session_.run([&] {
    closeAll();
    session_.showNotice(courtText(prompt.courtNumber) +
                        (prompt.kind == ResolutionKind::ReplaceAutomatic
                             ? " 자동 대진을 그대로 유지했어요."
                             : " 직접 대진을 첫 순번에 유지했어요."));
  });
}

void QueueResolution::showQueueChanged(int courtNumber) {
  session_.run([&] {
    closeAll();
    session_.showAlert("대기게임 상태가 바뀌었어요",
                       courtText(courtNumber) + "의 대기 순서나 참가자 상태가 방금 변경됐어요.",
                       "최신 상태를 확인한 뒤 다음 경기 올리기를 다시 눌러 주세요.");
  });
}

void QueueResolution::takeFallback() {
  // WaitDirect offers no way ahead, and a prompt without a fallback has nothing to take.
  if (!prompt_ || prompt_->busy || prompt_->kind == ResolutionKind::WaitDirect ||
      !prompt_->fallback) {
    return;
  }
  const QueueResolutionPrompt prompt = *prompt_;
  const int court = prompt.courtNumber;
  const auto& state = session_.state();
  if (!firstGameStill(state, court, prompt.headMatchId)) return showQueueChanged(court);
  const auto decision = decisionFor(state, court);
  const auto fallback = board::findReadyFallback(court, state.queues, *state.matches, state.roster,
                                                 domain::activeReservationIds(state.queues));
  // The new decision must stay in the prompt's family: ReplaceAutomatic for an automatic prompt,
  // and OfferDirectBypass or WaitForDirect for a direct one.
  const bool sameKind = decision && (prompt.kind == ResolutionKind::ReplaceAutomatic
                                         ? decision->kind == PromotionKind::ReplaceAutomatic
                                         : decision->kind == PromotionKind::OfferDirectBypass ||
                                               decision->kind == PromotionKind::WaitForDirect);
  // The fallback is searched again and must equal the offer the prompt showed.
  if (!sameKind || !fallback || !fallback->sameOffer(*prompt.fallback)) {
    return showQueueChanged(court);
  }
  const auto& source = waitingGamesOn(state, fallback->sourceCourtNumber);
  // sourceQueueNumber is 1-based, so 1 maps to index 0. A 0 casts to the largest size_t and fails
  // the bound check. The game at that place must still carry the offered id.
  const auto index = static_cast<std::size_t>(fallback->sourceQueueNumber - 1);
  if (index >= source.size() || source[index].id != fallback->automaticMatchId) {
    return showQueueChanged(court);
  }
  session_.run([&] {
    closeAll();
    // The options are built from the copy, since prompt_ is gone after closeAll.
    session_.courts().applyPromotion(court, fallback->automaticMatchId, fallbackPromotion(prompt));
  });
}

void QueueResolution::reviewReplacement() {
  // Only an automatic prompt has replacements to review.
  if (!prompt_ || prompt_->busy || prompt_->kind != ResolutionKind::ReplaceAutomatic) return;
  const int court = prompt_->courtNumber;
  const auto& state = session_.state();
  const CourtMatch* first = firstGameStill(state, court, prompt_->headMatchId);
  if (!first) return showQueueChanged(court);
  const auto decision = decisionFor(state, court);
  if (decision && decision->kind == PromotionKind::PromoteHead && !first->isManual()) {
    // The blocked players became free meanwhile: the game goes on court as it is.
    const std::string matchId = first->id;
    session_.run([&] {
      closeAll();
      CourtCommands::PromotionOptions options;
      options.undoLabel = "다음 경기 올리기";
      options.message =
          courtText(court) + " 참가자들이 이제 준비되어 기존 자동 대진을 그대로 READY로 올렸어요.";
      session_.courts().applyPromotion(court, matchId, options);
    });
    return;
  }
  // The remaining cases (no decision, a decision other than ReplaceAutomatic, or a head that
  // became manual) count as a changed queue.
  if (!decision || decision->kind != PromotionKind::ReplaceAutomatic || first->isManual()) {
    return showQueueChanged(court);
  }
  // busy makes keep, takeFallback and this method ignore clicks until the search ends. The blocked
  // ids are refreshed from the new decision.
  session_.run([&] {
    prompt_->busy = true;
    prompt_->blockedPlayerIds = decision->blockedPlayerIds;
  });
  // The board generation and the prompt stamp are captured so the callback can tell whether the
  // board or the dialog moved in between.
  const auto generation = session_.boardGeneration();
  const auto run = promptOpened_;
  scheduler_.cancel(timer_);
  // The zero delay defers the search to a later turn, after this run has shown the busy prompt.
  timer_ = scheduler_.after(0, [this, generation, run] {
    timer_ = 0;
    workOutReplacements(generation, run);
  });
}

void QueueResolution::workOutReplacements(std::uint64_t boardGeneration, std::uint64_t run) {
  // Dropped silently when the prompt was closed or replaced.
  if (!promptOfRun(run)) return;
  const int court = prompt_->courtNumber;
  // Any board change since the click makes the work void.
  if (session_.boardGeneration() != boardGeneration) return showQueueChanged(court);
  std::optional<matching::FourPlayers> four;
  try {
    // The fill and the board of a BoardEvening feed the recommender. An exception closes the
    // dialog with an alert and leaves the waiting game untouched.
    BoardEvening evening(session_);
    const CourtMatch& game = waitingGamesOn(session_.state(), court).front();
    four = board::recommendReplacement(evening.fill(), evening.board(), court, game,
                                       prompt_->blockedPlayerIds);
  } catch (const std::exception&) {
    return session_.run([&] {
      closeAll();
      session_.showAlert(
          "추천 대진을 계산하지 못했어요",
          "추천 선수를 계산하는 동안 예상하지 못한 문제가 발생했어요.",
          "원래 대기게임은 변경하지 않았습니다. 다시 다음 경기 올리기를 눌러 주세요.");
    });
  }
  // The result, possibly empty, is handed on in a second deferred turn, where the review is built.
  timer_ = scheduler_.after(0, [this, four = std::move(four), run] {
    timer_ = 0;
    offerReplacements(four, run);
  });
}

void QueueResolution::offerReplacements(std::optional<matching::FourPlayers> four,
                                        std::uint64_t run) {
  if (!promptOfRun(run)) return;
  const QueueResolutionPrompt prompt = *prompt_;
  // The head is checked again because the state can move between the two turns.
  const CourtMatch* first =
      firstGameStill(session_.state(), prompt.courtNumber, prompt.headMatchId);
  if (!first) return showQueueChanged(prompt.courtNumber);
  // When no four players are found, the dialog closes with an alert and the game stays as it was.
  if (!four) {
    return session_.run([&] {
      closeAll();
      session_.showAlert(
          "교체 가능한 참가자가 없어요",
          "복식 성별 규칙과 현재 코트 배정을 지키면서 넣을 수 있는 대기자를 찾지 못했어요.",
          "기존 자동 대진은 변경하지 않았어요. 참가자 상태를 확인하거나 운영 조정함에서 직접 "
          "수정해 주세요.");
    });
  }
  ReplacementReview review;
  review.courtNumber = prompt.courtNumber;
  review.matchId = prompt.headMatchId;
  // The original ids come from the head's slots; an empty slot gives empty text.
  review.originalPlayerIds = board::idsOf(board::slotsOf(*first));
  review.blockedPlayerIds = prompt.blockedPlayerIds;
  for (std::size_t slot = 0; slot < matching::kSlots; ++slot) {
    review.recommendedPlayerIds[slot] = (*four)[slot].id;
  }
  // The draft starts as the recommendation. chooseForSlot edits only the draft, so the
  // recommendation stays for comparison.
  review.draftPlayerIds = review.recommendedPlayerIds;
  session_.run([&] {
    closeAll();
    review_ = std::move(review);
    // The new stamp is larger than promptOpened_, so reviewIsNewer turns true.
    reviewOpened_ = ++opened_;
  });
}

void QueueResolution::chooseForSlot(std::size_t slot, const std::string& participantId) {
  // A slot at or past kSlots is ignored.
  if (!review_ || slot >= matching::kSlots) return;
  const auto& draft = review_->draftPlayerIds;
  // An empty id clears the place without checks. A non-empty id must be on the roster and not
  // already sit in another place: choosing slot 0's player for slot 2 is ignored, not swapped.
  if (!participantId.empty()) {
    if (!matching::findParticipant(session_.state().roster, participantId)) return;
    for (std::size_t other = 0; other < matching::kSlots; ++other) {
      if (other != slot && draft[other] == participantId) return;
    }
  }
  session_.run([&] {
    review_->draftPlayerIds[slot] = participantId;
    // Any earlier refusal text is cleared once the draft changes.
    review_->error.reset();
  });
}

void QueueResolution::confirmReplacement() {
  if (!review_) return;
  // Copied because closeAll inside run resets review_.
  const ReplacementReview review = *review_;
  const int court = review.courtNumber;
  const auto& state = session_.state();
  const CourtMatch* first = firstGameStill(state, court, review.matchId);
  // A head that turned manual is no longer the automatic game that was reviewed.
  if (!first || first->isManual()) return showQueueChanged(court);
  auto result =
      board::replacedGame(*first, court, review.originalPlayerIds, review.draftPlayerIds,
                          state.roster, *state.matches, domain::activeReservationIds(state.queues));
  // A refusal keeps the review open with its reason, and the board is not changed.
  if (const auto* refusal = std::get_if<board::ReplacementRefusal>(&result)) {
    return session_.run([&] { review_->error = refusalText(*refusal); });
  }
  auto& replacement = std::get<board::Replacement>(result);
  session_.run([&] {
    closeAll();
    CourtCommands::PromotionOptions options;
    options.undoLabel = "추천 대진 확인 후 올리기";
    options.message = replacementMessage(court, replacement);
    // The replaced game goes to applyPromotion together with the head's id.
    options.game = std::move(replacement.game);
    session_.courts().applyPromotion(court, review.matchId, options);
  });
}

void QueueResolution::closeReview() {
  // Closes only the review; the prompt was already reset when the review opened.
  if (!review_) return;
  session_.run([&] { review_.reset(); });
}

}  // namespace plumora::app
