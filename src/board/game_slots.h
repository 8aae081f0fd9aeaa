#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/slot_fill.h"

namespace plumora::board {

// A game's four places holding its own player copies; empty where a team is short.
using GameSlots = std::array<std::optional<domain::PlayerRef>, matching::kSlots>;

GameSlots slotsOf(const domain::CourtMatch& game);
matching::SlotIds idsOf(const GameSlots& slots);

// The game with teamA from slots 1-2 and teamB from slots 3-4, empty places left out.
domain::CourtMatch withSlots(domain::CourtMatch game, const GameSlots& slots);

// Empties the slots of the given players; their names, in slot order.
std::vector<std::string> emptySlotsOf(GameSlots& slots, const std::set<std::string>& playerIds);

// The names of the chosen players that were not kept.
std::vector<std::string> namesPutIn(const matching::FourPlayers& four,
                                    const matching::SlotIds& kept);

// A refilled game: the four in slot order, marked auto-filled with the names put in.
domain::CourtMatch refilled(domain::CourtMatch game, const matching::FourPlayers& four,
                            std::vector<std::string> names);

// A game left with its remaining players, waiting in the adjustment inbox.
domain::CourtMatch leftNeeded(domain::CourtMatch game, const GameSlots& remaining);

// Appends the names that are not there yet.
void addDistinct(std::vector<std::string>& names, const std::vector<std::string>& more);

}  // namespace plumora::board
