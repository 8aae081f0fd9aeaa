/*
 * Builds evenings for the board presenters' tests. eveningOf makes numbered courts and a roster
 * that has waited thirty minutes, and gameOf assembles a game from roster ids. ready, playing,
 * done and freeCourtOn put a game into the phase a case needs. inputsFor and inputsFrom turn an
 * evening, and optionally its derived board, into the inputs the board screen reads.
 */
#pragma once

#include <string>
#include <vector>

#include "app/evening_state.h"
#include "app/matching_state.h"
#include "screens/evening_derived.h"
#include "screens/operations/board_inputs.h"
#include "support/players.h"

// Evenings for the board screen's presenter tests: courts, a roster and games in the
// phase a case needs.
namespace plumora::screens::testing {

using domain::CourtMatch;
using domain::Participant;

inline constexpr domain::Millis kNow = 1'700'042'700'000;
inline constexpr domain::Millis kMinute = 60'000;

inline app::EveningState eveningOf(std::vector<Participant> roster, int courts = 2) {
  app::EveningState state;
  std::vector<int> numbers;
  for (int n = 1; n <= courts; ++n) numbers.push_back(n);
  state.courtSettings =
      domain::CourtSettings{courts, numbers, domain::ShuttleMode::Collect, kNow - 3'600'000, "s"};
  // Each participant joins and becomes available 30 minutes before kNow, so every player's wait in
  // a case starts from the same point.
  for (auto& p : roster) p.joinedAt = p.availableSince = kNow - 30 * kMinute;
  state.roster = std::move(roster);
  return state;
}

// A game with no start or end time is READY, so this returns it unchanged and only names the phase
// at call sites.
inline CourtMatch ready(CourtMatch game) { return game; }

inline CourtMatch playing(CourtMatch game, domain::Millis startedAt = kNow - 5 * kMinute) {
  game.startedAt = startedAt;
  return game;
}

inline CourtMatch done(CourtMatch game, domain::Millis startedAt = kNow - 20 * kMinute,
                       domain::Millis endedAt = kNow - 2 * kMinute) {
  game.startedAt = startedAt;
  game.endedAt = endedAt;
  game.awaitingNextPromotion = true;
  return game;
}

inline CourtMatch freeCourtOn(int court) {
  return domain::freeCourt("empty-court-" + std::to_string(court), court);
}

inline const Participant& named(const app::EveningState& state, const std::string& id) {
  for (const auto& p : state.roster) {
    if (p.id == id) return p;
  }
  // An unknown id throws, so a misspelled id in a case fails the test instead of building a short
  // team.
  throw std::out_of_range(id);
}

// A game of four roster participants, teamA the first two.
inline CourtMatch gameOf(const app::EveningState& state, std::string id, int court,
                         const std::vector<std::string>& ids) {
  std::vector<Participant> a, b;
  // Indexes 0 and 1 go to teamA and every later id to teamB.
  for (std::size_t i = 0; i < ids.size(); ++i) (i < 2 ? a : b).push_back(named(state, ids[i]));
  return plumora::testing::game(std::move(id), court, std::move(a), std::move(b));
}

inline BoardScreenInputs inputsFor(const app::EveningState& state, bool busy = false) {
  BoardScreenInputs inputs;
  inputs.matching.busy = busy;
  // Availability is computed with the same busy flag the matching inputs carry.
  inputs.available = app::matchingAvailability(state, busy);
  return inputs;
}

// The inputs as the screen makes them, with the board's derived facts.
inline BoardScreenInputs inputsFrom(const app::EveningState& state, const EveningDerived& derived) {
  BoardScreenInputs inputs = inputsFor(state);
  inputs.startableCourts = derived.board.startableCourts;
  inputs.reservedCourtOf = derived.board.reservedCourtOf;
  return inputs;
}

}  // namespace plumora::screens::testing
