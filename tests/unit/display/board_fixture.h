/*
 * Helpers that build participant display states for tests, one shown game or one court list at a
 * time. `courts` gives every listed court an empty queue, so tests can index `queues` directly.
 * Games come from the shared player helpers and are converted with `display::shownGame`.
 */
#pragma once

#include <string>
#include <vector>

#include "display/display_state.h"
#include "support/players.h"

// Boards of the participant display for tests, built court by court.
namespace plumora::testing {

// A fixed clock value in milliseconds, so elapsed times rendered from it are predictable.
inline constexpr domain::Millis kNow = 1'700'000'000'000;

inline display::ShownGame readyGame(int court) {
  // The first player's id includes the court number, so games on different courts differ.
  return display::shownGame(game("ready-" + std::to_string(court), court,
                                 {man("a" + std::to_string(court)), man("b")},
                                 {man("c"), man("d")}));
}

inline display::ShownGame playingGame(int court, domain::Millis startedAt) {
  display::ShownGame g = readyGame(court);
  g.startedAt = startedAt;
  return g;
}

inline display::ShownGame waitingGame(int court, domain::GameType type) {
  display::ShownGame g =
      display::shownGame(game("w", court, {man("e"), woman("f")}, {man("g"), woman("h")}));
  g.status = domain::MatchStatus::Waiting;
  g.gameType = type;
  return g;
}

inline display::DisplayState courts(std::vector<int> numbers) {
  display::DisplayState state;
  state.courtNumbers = std::move(numbers);
  // Each court gets an empty queue, so `queues.at(n)` never throws for a listed court.
  for (const int n : state.courtNumbers) state.queues[n] = {};
  return state;
}

}  // namespace plumora::testing
