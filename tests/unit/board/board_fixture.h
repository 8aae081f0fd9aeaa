/*
 * Shared builders and a fixture for board tests. The builders set a game's start, end and
 * promotion marks relative to the fixed instant kAt. The fixture holds a roster, a board and a
 * seeded random source. evening() bundles the roster, in both roles, with an empty history and kAt
 * for the fill functions. person() dereferences the lookup without a check, so every id passed to
 * it, four() or direct() must be on the roster.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_value.h"
#include "matching/history_stats.h"
#include "matching/slot_fill.h"
#include "platform/random.h"
#include "support/players.h"

namespace plumora::board {

using domain::CourtMatch;
using domain::CourtPhase;
using domain::Participant;
using domain::ParticipantStatus;
using testing::directGame;
using testing::game;
using testing::man;
using testing::woman;

inline constexpr domain::Millis kAt = 1'700'000'000'000;

// Defaults to 600 000 ms, ten minutes before kAt, so the game reads as in play at kAt.
inline CourtMatch started(CourtMatch g, domain::Millis at = kAt - 600'000) {
  g.startedAt = at;
  return g;
}

// Started 15 minutes and ended 1 minute before kAt, with the promotion flag set: the state a DONE
// court has while it waits for its next game.
inline CourtMatch ended(CourtMatch g) {
  g.startedAt = kAt - 900'000;
  g.endedAt = kAt - 60'000;
  g.awaitingNextPromotion = true;
  return g;
}

inline CourtMatch freeOn(int court) {
  return domain::freeCourt("empty-court-" + std::to_string(court), court);
}

inline std::vector<std::string> playerIds(const CourtMatch& g) { return domain::playerIdsOf(g); }

inline std::vector<std::string> ids(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

inline Participant withStatus(Participant p, ParticipantStatus status) {
  p.status = status;
  return p;
}

// A board and a roster in first-care order, with no game history.
class BoardTest : public ::testing::Test {
 protected:
  matching::FillEvening evening() const { return {roster, roster, history_, kAt}; }
  const Participant& person(const std::string& id) const {
    return *matching::findParticipant(roster, id);
  }
  // A game of four roster participants, court given, slots in order.
  CourtMatch four(std::string id, int court, std::vector<std::string> players) const {
    // players[0] and [1] form TEAM A and [2] and [3] TEAM B, so the vector needs at least four
    // ids.
    return game(std::move(id), court, {person(players[0]), person(players[1])},
                {person(players[2]), person(players[3])});
  }
  CourtMatch direct(std::string id, int court, std::vector<std::string> players) const {
    return directGame(std::move(id), court, {person(players[0]), person(players[1])},
                      {person(players[2]), person(players[3])});
  }

  std::vector<Participant> roster;
  BoardValue board;
  // A fixed seed makes any random part of an ended game's history id the same on every run.
  platform::Mulberry32 random{7};

 private:
  // Holds no records and no second value, so fills see every pairing as new.
  matching::HistoryIndex history_{{}, std::nullopt};
};

}  // namespace plumora::board
