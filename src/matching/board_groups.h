#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/request_builder.h"

namespace plumora::matching {

using CurrentGames = std::optional<std::vector<domain::CourtMatch>>;

// Player ids of every current game that holds a game (READY, PLAYING or DONE), in
// court order.
Groups currentGroups(const CurrentGames& matches);

// For every current game in court order, the last game of its court's queue, or the
// current game itself when the queue is empty; the player ids of those that hold
// a game.
Groups queueTailGroups(const CurrentGames& matches, const domain::CourtQueues& queues);

// The current games, then every waiting game court by court in ascending court
// number, each queue from its first game.
std::vector<domain::CourtMatch> contextGames(const CurrentGames& matches,
                                             const domain::CourtQueues& queues);

// Participants in a READY or PLAYING current game.
std::set<std::string> onCourtIds(const std::vector<domain::CourtMatch>& matches);
std::set<std::string> onCourtIds(const CurrentGames& matches);

// True when some previous group holds three or more of the ids.
bool overlapsPrevious(const std::vector<std::string>& ids, const Groups& previous);

}  // namespace plumora::matching
