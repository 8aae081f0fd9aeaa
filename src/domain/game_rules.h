#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"

namespace plumora::domain {

// Ids of teamA then teamB, in slot order.
std::vector<std::string> playerIdsOf(const CourtMatch& game);
// teamA then teamB, in slot order.
std::vector<PlayerRef> playersOf(const CourtMatch& game);

// The type of a direct game of exactly four players in slot order; a direct game of
// four always has one.
std::optional<GameType> manualGameType(const std::vector<PlayerRef>& players);
// mens, womens or mixed by the number of men among exactly four players.
std::optional<GameType> automaticGameType(const std::vector<PlayerRef>& players);

// The shape rule of a game.
bool isValidMatch(const CourtMatch& game);

// A direct game not marked needed: first in its queue, it reserves its players.
bool isActiveReservation(const CourtMatch& game);
// The queue's first game when it is an active reservation, else none.
const CourtMatch* activeReservation(const std::vector<CourtMatch>& queue);

// Players of every queue whose first game is a direct game not marked needed.
std::set<std::string> activeReservationIds(const CourtQueues& queues);

}  // namespace plumora::domain
