#include "board/roster_changes.h"

#include <algorithm>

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

std::vector<std::string> withoutPlayerPin(std::vector<std::string> lockedPlayerIds,
                                          const std::string& participantId) {
  std::erase(lockedPlayerIds, participantId);
  return lockedPlayerIds;
}

}  // namespace plumora::board
