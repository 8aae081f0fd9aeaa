#include "board/roster_changes.h"

#include <algorithm>

#include "domain/game_rules.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

bool holds(const CourtMatch& game, const std::string& id) {
  const auto hasId = [&](const domain::PlayerRef& player) { return player.id == id; };
  return std::any_of(game.teamA.begin(), game.teamA.end(), hasId) ||
         std::any_of(game.teamB.begin(), game.teamB.end(), hasId);
}

bool letsGo(const CourtMatch& current, RosterChange change) {
  if (change == RosterChange::Removed) return true;
  return domain::courtPhase(current) == CourtPhase::Ready;
}

}  // namespace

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

std::optional<BoardValue> boardAfterRosterChange(const BoardValue& board,
                                                 const std::string& participantId,
                                                 RosterChange change) {
  BoardValue next = board;
  bool changed = false;
  if (next.matches) {
    for (CourtMatch& current : *next.matches) {
      if (!holds(current, participantId) || !letsGo(current, change)) continue;
      current = asFreeCourt(current);
      changed = true;
    }
  }
  for (auto& [court, queue] : next.queues) {
    const auto removed =
        std::erase_if(queue, [&](const CourtMatch& game) { return holds(game, participantId); });
    changed = changed || removed > 0;
  }
  if (!changed) return std::nullopt;
  return next;
}

domain::Pins pinsAfterRosterChange(domain::Pins pins, const BoardValue& before,
                                   const BoardValue& after, const std::string& participantId) {
  std::erase(pins.lockedPlayerIds, participantId);
  if (!before.matches || !after.matches) return pins;
  for (const CourtMatch& was : *before.matches) {
    const auto now = std::find_if(after.matches->begin(), after.matches->end(),
                                  [&](const CourtMatch& game) { return game.id == was.id; });
    if (now == after.matches->end() || *now == was || !domain::playersOf(*now).empty()) continue;
    std::erase(pins.lockedCourtNumbers, was.courtNumber);
    for (const auto& player : domain::playersOf(was)) std::erase(pins.lockedPlayerIds, player.id);
  }
  return pins;
}

}  // namespace plumora::board
