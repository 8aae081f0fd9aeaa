#include "app/operator_session.h"
#include "domain/stored_board.h"
#include "domain/time_format.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::app {
namespace {

namespace keys = persistence::keys;
using persistence::StartDecision;
using persistence::StartupContext;

void recoverTransaction(StartupContext& context) {
  const auto stored = context.store.get(keys::kBoardTransaction);
  if (!stored) return;
  if (const auto board = domain::recoverFromTransaction(stored->str(), context.settings)) {
    persistence::writeStoredBoard(context.store, *board);
  }
  context.store.remove(keys::kBoardTransaction);
}

// An evening begun on an earlier day (or of unknown session) that still holds
// participants or a board is offered for continuing instead of being taken as today's.
StartDecision decidePreviousEvening(StartupContext& context) {
  const bool holdsEvening =
      !context.roster.empty() || context.store.get(keys::kCurrentMatch).has_value();
  const bool fromToday = context.settingsHadSessionId &&
                         domain::sameCalendarDay(context.settings.sessionStartedAt, context.now);
  return holdsEvening && !fromToday ? StartDecision::Prompt : StartDecision::Ready;
}

persistence::StoredBoardRead readBoard(StartupContext& context) {
  const auto stored = context.store.get(keys::kCurrentMatch);
  if (!stored) return {};
  auto board =
      domain::readStoredBoard(stored->str(), context.settings, context.now, context.random);
  const bool hasContent = board && domain::boardHoldsAnything(*board);
  return {std::move(board), hasContent};
}

}  // namespace

void OperatorSession::load() {
  const auto now = services_.scheduler.now();
  const persistence::StartupBoardSteps steps{recoverTransaction, decidePreviousEvening, readBoard};
  auto stored = persistence::loadStoredEvening(services_.store, steps, now, services_.random);
  run([&] {
    replaceShuttleRule(stored.shuttleRule);
    replaceRoster(std::move(stored.roster));
    replaceCourtSettings(stored.courtSettings);
    if (stored.storedBoard.board) {
      replaceBoard(std::move(stored.storedBoard.board->matches),
                   std::move(stored.storedBoard.board->queues));
    } else {
      replaceBoard(std::nullopt, {});
    }
    replaceCompletedGames(std::move(stored.history));
    unreadableHistory_ = std::move(stored.unreadableHistory);
    replaceSavedProfiles(std::move(stored.savedProfiles));
    replaceRaffleWinners(std::move(stored.raffleWinners));
    setView(stored.mainView());
    setStartState(stored.decision == StartDecision::Prompt ? StartState::Prompt
                                                           : StartState::Ready);
    // Without court settings the evening begins with the setup wizard.
    setSetupOpen(!state_.courtSettings);
    loadingDone_ = true;
    // Every record is written back once in its repaired form; the settings are not
    // (only the setup and continuing the previous evening write them).
    written_ = Generations{};
    checkedSettings_ = generations_.courtSettings;
  });
}

}  // namespace plumora::app
