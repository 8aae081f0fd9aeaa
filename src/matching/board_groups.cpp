/*
 * Turns the optional current games and the court queues into groups and sets of player ids for the
 * matcher. Every helper tests a game with holdsGame, which passes only games whose status is
 * Playing, and a missing current list gives empty results.
 */
#include "matching/board_groups.h"

#include <algorithm>

#include "domain/game_rules.h"

namespace plumora::matching {
namespace {

// Only Playing counts; every other status is skipped by each helper here.
bool holdsGame(const domain::CourtMatch& game) {
  return game.status == domain::MatchStatus::Playing;
}

}  // namespace

Groups currentGroups(const CurrentGames& matches) {
  Groups groups;
  if (!matches) return groups;
  for (const auto& game : *matches) {
    if (holdsGame(game)) groups.push_back(domain::playerIdsOf(game));
  }
  return groups;
}

Groups queueTailGroups(const CurrentGames& matches, const domain::CourtQueues& queues) {
  Groups groups;
  if (!matches) return groups;
  for (const auto& game : *matches) {
    const auto queue = queues.find(game.courtNumber);
    // A court that is missing from queues, or whose queue is empty, falls back to its current
    // game.
    const domain::CourtMatch& tail =
        queue != queues.end() && !queue->second.empty() ? queue->second.back() : game;
    if (holdsGame(tail)) groups.push_back(domain::playerIdsOf(tail));
  }
  return groups;
}

std::vector<domain::CourtMatch> contextGames(const CurrentGames& matches,
                                             const domain::CourtQueues& queues) {
  std::vector<domain::CourtMatch> games;
  if (matches) games = *matches;
  // Queues are appended in the map's key order, after all current games.
  for (const auto& [court, queue] : queues) games.insert(games.end(), queue.begin(), queue.end());
  return games;
}

std::set<std::string> onCourtIds(const std::vector<domain::CourtMatch>& matches) {
  std::set<std::string> ids;
  for (const auto& game : matches) {
    // A Playing game that already has endedAt set is left out.
    if (!holdsGame(game) || game.endedAt) continue;
    for (auto& id : domain::playerIdsOf(game)) ids.insert(std::move(id));
  }
  return ids;
}

std::set<std::string> onCourtIds(const CurrentGames& matches) {
  return matches ? onCourtIds(*matches) : std::set<std::string>{};
}

bool overlapsPrevious(const std::vector<std::string>& ids, const Groups& previous) {
  return std::any_of(previous.begin(), previous.end(), [&](const auto& group) {
    // An id repeated in `ids` counts once per occurrence toward the three.
    const auto shared = std::count_if(ids.begin(), ids.end(), [&](const auto& id) {
      return std::find(group.begin(), group.end(), id) != group.end();
    });
    return shared >= 3;
  });
}

}  // namespace plumora::matching
