#include "screens/operations/operations_intents.h"

#include "app/intent_args.h"
#include "app/matching_commands.h"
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

// The court and queue commands of the session run here once it has them.
void courtCommandPending(OperationsScreen&, const Json&) {}

constexpr Intent<OperationsScreen> kIntents[] = {
    {"start-all-courts", courtCommandPending},
    {"start-game", courtCommandPending},
    {"end-game", courtCommandPending},
    {"promote-next-game", courtCommandPending},
    {"move-waiting-game", courtCommandPending},
    {"delete-waiting-game", courtCommandPending},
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

std::span<const Intent<OperationsScreen>> operationsIntents() { return kIntents; }

}  // namespace plumora::screens
