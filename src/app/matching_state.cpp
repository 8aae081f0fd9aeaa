/*
 * Works out which matching commands and pin toggles the operator may use, from the evening's state
 * and the busy flag, and builds the labels of the matching controls. The availability and pin
 * checks share two lookups: the court's current game, and whether that court is pinned. Every
 * function only reads the state.
 */
#include "app/matching_state.h"

#include <algorithm>

#include "domain/game_rules.h"
#include "matching/patterns.h"

namespace plumora::app {
namespace {

bool isReady(const CourtMatch& game) {
  return domain::courtPhase(game) == domain::CourtPhase::Ready;
}

bool isPinnedCourt(const EveningState& state, int courtNumber) {
  const auto& pinned = state.lockedCourtNumbers;
  return std::find(pinned.begin(), pinned.end(), courtNumber) != pinned.end();
}

}  // namespace

const CourtMatch* currentGameOn(const EveningState& state, int courtNumber) {
  if (!state.matches) return nullptr;
  const auto found =
      std::find_if(state.matches->begin(), state.matches->end(),
                   [&](const auto& game) { return game.courtNumber == courtNumber; });
  return found == state.matches->end() ? nullptr : &*found;
}

const std::vector<CourtMatch>& waitingGamesOn(const EveningState& state, int courtNumber) {
  // A static empty vector lets a court without a queue still be returned by reference.
  static const std::vector<CourtMatch> kNone;
  const auto found = state.queues.find(courtNumber);
  return found == state.queues.end() ? kNone : found->second;
}

MatchingAvailability matchingAvailability(const EveningState& state, bool busy) {
  MatchingAvailability available;
  // Example: without court settings, or with a roster that fills no court, every job command stays
  // off even when nothing is running.
  const bool fillable =
      state.courtSettings &&
      matching::fillableCourtCount(state.roster,
                                   static_cast<int>(state.courtSettings->numbers.size())) > 0;
  available.automaticMatching = fillable && !busy;
  // This also needs current games on the board, on top of the general job conditions.
  available.courtWaitingGame = available.automaticMatching && state.matches.has_value();
  const bool anyPin = !state.lockedCourtNumbers.empty() || !state.lockedPlayerIds.empty();
  available.clearPins = anyPin;
  // Needs a pin and at least one READY game on an unpinned court, which gives the partial rematch
  // something to rebuild.
  available.partialRematch =
      anyPin && state.matches &&
      std::any_of(state.matches->begin(), state.matches->end(), [&](const auto& game) {
        return isReady(game) && !isPinnedCourt(state, game.courtNumber);
      });
  return available;
}

bool canToggleCourtPin(const EveningState& state, int courtNumber) {
  const CourtMatch* game = currentGameOn(state, courtNumber);
  return game && isReady(*game);
}

bool canTogglePlayerPin(const EveningState& state, int courtNumber, std::string_view playerId) {
  const CourtMatch* game = currentGameOn(state, courtNumber);
  // Refused for a missing or non-READY game, and for a court that is itself pinned.
  if (!game || !isReady(*game) || isPinnedCourt(state, courtNumber)) return false;
  const auto ids = domain::playerIdsOf(*game);
  return std::find(ids.begin(), ids.end(), playerId) != ids.end();
}

std::string jobButtonLabel(const MatchingState& matching, std::string_view idleLabel) {
  return matching.busy ? "계산 중..." : std::string(idleLabel);
}

std::string courtWaitingGameLabel(const MatchingState& matching, int courtNumber) {
  return matching.busy ? "자동매칭 계산 중..."
                       : std::to_string(courtNumber) + "번 코트 대기게임 추가";
}

std::string waitingRoundsLabel(int rounds) { return "대기 " + std::to_string(rounds) + "라운드"; }

}  // namespace plumora::app
