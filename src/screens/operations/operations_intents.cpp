#include "screens/operations/operations_intents.h"

#include "app/court_commands.h"
#include "app/intent_args.h"
#include "app/matching_commands.h"
#include "app/queue_commands.h"
#include "screens/operations/board_scroll.h"
#include "screens/operations/operations_screen.h"

namespace plumora::screens {
namespace {

using app::intArg;
using app::textArg;
using domain::Json;

app::MatchingCommands& matchingOf(OperationsScreen& screen) {
  return screen.context().session.matching();
}

std::optional<std::size_t> indexArg(const Json& args) {
  const auto index = intArg(args, "index");
  if (!index || *index < 0) return std::nullopt;
  return static_cast<std::size_t>(*index);
}

void matchCurrentGames(OperationsScreen& screen, const Json&) {
  matchingOf(screen).automaticRematch();
}

void planFullSchedule(OperationsScreen& screen, const Json&) {
  matchingOf(screen).fullAutomaticSchedule(screen.context().services.dialogs);
}

void addWaitingRound(OperationsScreen& screen, const Json&) {
  matchingOf(screen).automaticWaitingRound();
}

void addCourtWaitingGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) matchingOf(screen).courtWaitingGame(*court);
}

void openDirectEditor(OperationsScreen& screen, const Json&) { screen.editor().openNewGames(); }

void editCurrentGame(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) screen.editor().openCurrentEdit(*court);
}

void editWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  if (court && index) screen.editor().openWaitingEdit(*court, *index);
}

void scrollToBoard(OperationsScreen& screen, const Json&) {
  screen.context().scrollIntoView(kMatchBoardSelector);
}

void toggleCourtPin(OperationsScreen& screen, const Json& args) {
  if (const auto court = intArg(args, "court")) matchingOf(screen).toggleCourtPin(*court);
}

void togglePlayerPin(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto participant = textArg(args, "participant");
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
  if (answer == "promote") screen.answerEndGamePrompt(app::EndGameAnswer::Promote);
  if (answer == "end-only") screen.answerEndGamePrompt(app::EndGameAnswer::EndOnly);
}

void moveWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  const auto direction = intArg(args, "direction");
  if (!court || !index || (direction != -1 && direction != 1)) return;
  screen.context().session.waitingGames().moveWaitingGame(*court, *index, *direction);
}

void deleteWaitingGame(OperationsScreen& screen, const Json& args) {
  const auto court = intArg(args, "court");
  const auto index = indexArg(args);
  if (court && index) screen.context().session.waitingGames().deleteWaitingGame(*court, *index);
}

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

std::span<const Intent<OperationsScreen>> operationsIntents() { return kOperationsIntents; }

}  // namespace plumora::screens
