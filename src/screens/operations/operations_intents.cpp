/*
 * Maps the action names used by the operations templates to handlers on OperationsScreen, in two
 * tables: board actions, and overlay actions for the board dialogs and the adjustment inbox. Each
 * handler reads its arguments from the JSON args and returns quietly when a required one is
 * missing or out of range. It then forwards to the session's matching, court, waiting-game,
 * resolution or editing commands, or to the screen's editor. The resolution and inbox edit and
 * delete handlers first check that the prompt or row the page showed is still current, and report
 * a changed queue when it is not.
 */
#include "screens/operations/operations_intents.h"

#include "app/court_commands.h"
#include "app/intent_args.h"
#include "app/matching_commands.h"
#include "app/matching_state.h"
#include "app/queue_commands.h"
#include "app/queue_resolution.h"
#include "app/safe_editing.h"
#include "screens/operations/board_scroll.h"
#include "screens/operations/operations_screen.h"

namespace plumora::screens {
namespace {

using app::intArg;
using app::textArg;
using domain::Json;

// Every automatic matching and pin action below goes through the session's matching commands.
app::MatchingCommands& matchingOf(OperationsScreen& screen) {
  return screen.context().session.matching();
}

// A missing or negative index becomes nullopt before the cast, so -1 can never wrap into a huge
// size_t position.
std::optional<std::size_t> indexArg(const Json& args) {
  const auto index = intArg(args, "index");
  if (!index || *index < 0) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

void matchCurrentGames(OperationsScreen& screen, const Json&) {
  matchingOf(screen).automaticRematch();
}

void planFullSchedule(OperationsScreen& screen, const Json&) {
  // This is the one matching handler here that passes the dialog service along.
  matchingOf(screen).fullAutomaticSchedule(screen.context().services.dialogs);
}

void addWaitingRound(OperationsScreen& screen, const Json&) {
  matchingOf(screen).automaticWaitingRound();
}

void addCourtWaitingGame(OperationsScreen& screen, const Json& args) {
  // Only the presence of the court argument is checked here.
  if (const auto court = intArg(args, "court")) matchingOf(screen).courtWaitingGame(*court);
}

void openDirectEditor(OperationsScreen& screen, const Json&) { screen.editor().openNewGames(); }

void editCurrentGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) screen.editor().openCurrentEdit(*court);
}

void editWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  // The editor opens only when both the court and a non-negative index are present.
  if (court && index) screen.editor().openWaitingEdit(*court, *index);
}

// This uses the same selector as the screen's own scrollToBoard, but it does not send the change
// notification that method adds.
void scrollToBoard(OperationsScreen& screen, const Json&) {
  screen.context().scrollIntoView(kMatchBoardSelector);
}

void toggleCourtPin(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) matchingOf(screen).toggleCourtPin(*court);
}

void togglePlayerPin(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto participant = textArg(args, "participant");
  // A player pin needs both the court number and the participant text.
  if (court && participant) matchingOf(screen).togglePlayerPin(*court, *participant);
}

void clearPins(OperationsScreen& screen, const Json&) { matchingOf(screen).clearAllPins(); }

void partialRematch(OperationsScreen& screen, const Json&) {
  matchingOf(screen).pinnedPartialRematch();
}

void pressCourt(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) screen.pressCourt(*court);
}

void startAllCourts(OperationsScreen& screen, const Json&) {
  screen.context().session.courts().startAllCourts();
}

void startGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) screen.context().session.courts().startGame(*court);
}

void endGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) screen.context().session.courts().endGame(*court);
}

void promoteNextGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) {
    screen.context().session.courts().promoteNextGame(*court);
  }
}

void answerEndGame(OperationsScreen& screen, const Json& args) {
  const auto answer = textArg(args, "answer");
  // The two checks are exclusive, so at most one answer is given. Any other text, or no answer at
  // all, does nothing.
  if (answer == "promote") screen.answerEndGamePrompt(app::EndGameAnswer::Promote);
  if (answer == "end-only") screen.answerEndGamePrompt(app::EndGameAnswer::EndOnly);
}

void moveWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  const auto direction = intArg(args, "direction");
  // The direction must be exactly -1 or 1, one step either way. A missing direction compares
  // unequal to both, so it is dropped along with 0 or 2.
  if (!court || !index || (direction != -1 && direction != 1)) return;
  screen.context().session.waitingGames().moveWaitingGame(*court, *index, *direction);
}

void deleteWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  if (court && index) screen.context().session.waitingGames().deleteWaitingGame(*court, *index);
}

app::QueueResolution& resolutionOf(OperationsScreen& screen) {
  return screen.context().session.resolution();
}

app::SafeEditing& editsOf(OperationsScreen& screen) { return screen.context().session.edits(); }

// A press meant for a court's resolution dialog that is no longer the one open (the
// page showed an older one) changes nothing and says the queue changed.
bool forOpenResolution(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto& prompt = resolutionOf(screen).prompt();
  // With no prompt open, the press is stale and is dropped without any notice.
  if (!prompt) return false;
  // For example, with the prompt open for court 2, a press for court 3 shows the queue-changed
  // notice for court 2 and nothing else happens. A press with no court argument is taken as meant
  // for the open prompt.
  if (court && *court != prompt->courtNumber) {
    resolutionOf(screen).showQueueChanged(prompt->courtNumber);
    return false;
  }
  return true;
}

void keepBlockedHead(OperationsScreen& screen, const Json& args) {
  // All three resolution answers share this guard, so a stale press never keeps, promotes or
  // reviews on the wrong court.
  if (forOpenResolution(screen, args)) resolutionOf(screen).keep();
}

void promoteFallback(OperationsScreen& screen, const Json& args) {
  if (forOpenResolution(screen, args)) resolutionOf(screen).takeFallback();
}

void reviewReplacement(OperationsScreen& screen, const Json& args) {
  if (forOpenResolution(screen, args)) resolutionOf(screen).reviewReplacement();
}

void chooseReviewSlot(OperationsScreen& screen, const Json& args) {
  const auto slot = intArg(args, "slot");
  const auto value = textArg(args, "value");
  // A negative slot is refused before the cast to size_t.
  if (!slot || !value || *slot < 0) return;
  resolutionOf(screen).chooseForSlot(static_cast<std::size_t>(*slot), *value);
}

// Confirming and closing the review carry no court and skip the open-prompt check.
void confirmReplacement(OperationsScreen& screen, const Json&) {
  resolutionOf(screen).confirmReplacement();
}

void closeReview(OperationsScreen& screen, const Json&) { resolutionOf(screen).closeReview(); }

void continueEditing(OperationsScreen& screen, const Json&) { editsOf(screen).continueEditing(); }

void saveWaitingGameEdit(OperationsScreen& screen, const Json&) {
  editsOf(screen).saveWaitingGameEdit();
}

void leaveRecovery(OperationsScreen& screen, const Json&) { editsOf(screen).leaveRecovery(); }

void retrySave(OperationsScreen& screen, const Json&) { editsOf(screen).retry(); }

void toggleInbox(OperationsScreen& screen, const Json&) {
  // Flips the screen's flag. inboxRegion closes it again whenever the inbox has no entries.
  screen.setInboxOpen(!screen.inboxOpen());
}

void closeInbox(OperationsScreen& screen, const Json&) { screen.setInboxOpen(false); }

// The inbox entry's place, when it still holds the game the inbox showed; otherwise
// the queue changed, and the operator is told so.
std::optional<std::pair<int, std::size_t>> inboxPlace(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  const auto match = textArg(args, "match");
  if (!court || !index || !match) return std::nullopt;
  const auto& queue = app::waitingGamesOn(screen.context().session.state(), *court);
  // For example, index 2 on a queue that now holds two games fails the bounds check. So does a
  // game at that index whose id differs from the sent match id. Either case shows queue changed
  // for that court.
  if (*index >= queue.size() || queue[*index].id != *match) {
    resolutionOf(screen).showQueueChanged(*court);
    return std::nullopt;
  }
  return std::pair{*court, *index};
}

void autoFillFromInbox(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  const auto match = textArg(args, "match");
  // Unlike edit and delete, the fill does not check the row through inboxPlace; it hands the match
  // id to autoFillFromInbox with the court and index.
  if (!court || !index || !match) return;
  screen.context().session.waitingGames().autoFillFromInbox(*court, *index, *match);
}

void searchFromInbox(OperationsScreen& screen, const Json& args) {
  const auto place = inboxPlace(screen, args);
  if (!place) return;
  // The inbox closes before the editor opens, so the editor is not shown under the open panel.
  screen.setInboxOpen(false);
  screen.editor().openWaitingEdit(place->first, place->second);
}

void deleteFromInbox(OperationsScreen& screen, const Json& args) {
  const auto place = inboxPlace(screen, args);
  if (!place) return;
  screen.context().session.waitingGames().deleteWaitingGame(place->first, place->second);
}

// Overlay actions, reached through handleOverlay. Their names must match the action values the
// dialog and inbox templates send.
constexpr Intent<OperationsScreen> kOverlayIntents[] = {
    {"resolution-keep", keepBlockedHead},
    {"resolution-fallback", promoteFallback},
    {"resolution-review", reviewReplacement},
    {"review-slot", chooseReviewSlot},
    {"review-confirm", confirmReplacement},
    {"review-close", closeReview},
    {"save-check-continue", continueEditing},
    {"save-check-confirm", saveWaitingGameEdit},
    {"recovery-back", leaveRecovery},
    {"recovery-retry", retrySave},
    {"inbox-toggle", toggleInbox},
    {"inbox-close", closeInbox},
    {"inbox-fill", autoFillFromInbox},
    {"inbox-edit", searchFromInbox},
    {"inbox-delete", deleteFromInbox},
};

// Board actions, tried by handle before the editor gets a chance at the same action name.
constexpr Intent<OperationsScreen> kOperationsIntents[] = {
    {"start-all-courts", startAllCourts},
    {"start-game", startGame},
    {"end-game", endGame},
    {"promote-next-game", promoteNextGame},
    {"end-game-answer", answerEndGame},
    {"move-waiting-game", moveWaitingGame},
    {"delete-waiting-game", deleteWaitingGame},
    {"match-current-games", matchCurrentGames},
    {"plan-full-schedule", planFullSchedule},
    {"add-waiting-round", addWaitingRound},
    {"add-court-waiting-game", addCourtWaitingGame},
    {"open-direct-editor", openDirectEditor},
    {"edit-current-game", editCurrentGame},
    {"edit-waiting-game", editWaitingGame},
    {"scroll-to-board", scrollToBoard},
    {"toggle-court-pin", toggleCourtPin},
    {"toggle-player-pin", togglePlayerPin},
    {"clear-pins", clearPins},
    {"partial-rematch", partialRematch},
    {"press-court", pressCourt},
};

}  // namespace

// Both tables are static constexpr arrays, so the returned spans stay valid for the whole program.
std::span<const Intent<OperationsScreen>> operationsIntents() { return kOperationsIntents; }

std::span<const Intent<OperationsScreen>> overlayIntents() { return kOverlayIntents; }

}  // namespace plumora::screens
