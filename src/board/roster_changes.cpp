/*
 * Takes one participant off a board value. Current games holding them become free courts when the
 * change allows it, and every queued game holding them is erased. The pin update drops their own
 * lock and leaves the rest to pinsAfterReplacement, which compares the current games before and
 * after.
 */
#include "board/roster_changes.h"

#include <algorithm>

#include "board/board_facts.h"
#include "board/pins.h"
#include "domain/game_rules.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

// Removed frees a court in any phase, a game in play included. SetAway frees it only while the
// game is READY, so a started game keeps the player.
bool letsGo(const CourtMatch& current, RosterChange change) {
  if (change == RosterChange::Removed) return true;
  return domain::courtPhase(current) == CourtPhase::Ready;
}

// A court's current game turned into a free court: no players, no type, no times.
// Every other member (id, round, origin, marks) stays as it was.
CourtMatch asFreeCourt(const CourtMatch& game) {
  CourtMatch free = game;
  free.status = domain::MatchStatus::Waiting;
  free.teamA.clear();
  free.teamB.clear();
  free.gameType.reset();
  free.startedAt.reset();
  free.endedAt.reset();
  return free;
}

}  // namespace

std::optional<BoardValue> boardAfterRosterChange(const BoardValue& board,
                                                 const std::string& participantId,
                                                 RosterChange change) {
  BoardValue next = board;
  bool changed = false;
  if (next.matches) {
    for (CourtMatch& current : *next.matches) {
      if (!matching::holdsPlayer(current, participantId) || !letsGo(current, change)) continue;
      current = asFreeCourt(current);
      changed = true;
    }
  }
  for (auto& [court, queue] : next.queues) {
    // The whole waiting game is deleted, not just the player's slot, and the removed count feeds
    // the changed flag.
    const auto removed = std::erase_if(
        queue, [&](const CourtMatch& game) { return matching::holdsPlayer(game, participantId); });
    changed = changed || removed > 0;
  }
  // Returning nothing tells the caller the participant held no place, so there is nothing to
  // write.
  if (!changed) return std::nullopt;
  return next;
}

domain::Pins pinsAfterRosterChange(domain::Pins pins, const BoardValue& before,
                                   const BoardValue& after, const std::string& participantId) {
  // The participant's own lock goes first. Court pins of let-go games are found afterwards by
  // comparing the current games before and after.
  std::erase(pins.lockedPlayerIds, participantId);
  return pinsAfterReplacement(std::move(pins), before.matches, after.matches);
}

}  // namespace plumora::board
