/*
 * Converts between a game's two team vectors and a fixed array of four optional places, with
 * places 0-1 as TEAM A and 2-3 as TEAM B. Callers empty the places of leaving players, fill or
 * keep them, then write the places back with withSlots. refilled and leftNeeded are the two ends
 * of a refill: a complete game marked auto-filled, or a game kept with its gaps and marked as
 * needing adjustment.
 */
#include "board/game_slots.h"

#include <algorithm>

#include "domain/game_rules.h"

namespace plumora::board {

using domain::CourtMatch;

// Team members past the second are ignored, and a short team leaves its later places empty.
GameSlots slotsOf(const CourtMatch& game) {
  GameSlots slots;
  for (std::size_t i = 0; i < 2 && i < game.teamA.size(); ++i) slots[i] = game.teamA[i];
  for (std::size_t i = 0; i < 2 && i < game.teamB.size(); ++i) slots[2 + i] = game.teamB[i];
  return slots;
}

matching::SlotIds idsOf(const GameSlots& slots) {
  matching::SlotIds ids;
  for (std::size_t i = 0; i < matching::kSlots; ++i) {
    // An empty place keeps a default empty id, which the fill code reads as a gap.
    if (slots[i]) ids[i] = slots[i]->id;
  }
  return ids;
}

CourtMatch withSlots(CourtMatch game, const GameSlots& slots) {
  game.teamA.clear();
  game.teamB.clear();
  for (std::size_t i = 0; i < matching::kSlots; ++i) {
    // Gaps are left out, so a team can come back with fewer than two players.
    if (slots[i]) (i < 2 ? game.teamA : game.teamB).push_back(*slots[i]);
  }
  return game;
}

std::vector<std::string> emptySlotsOf(GameSlots& slots, const std::set<std::string>& playerIds) {
  std::vector<std::string> names;
  for (auto& slot : slots) {
    // Only occupied places of the listed players are emptied. The name is taken before the reset
    // loses it.
    if (!slot || playerIds.count(slot->id) == 0) continue;
    names.push_back(slot->name);
    slot.reset();
  }
  return names;
}

std::vector<std::string> namesPutIn(const matching::FourPlayers& four,
                                    const matching::SlotIds& kept) {
  std::vector<std::string> names;
  for (const auto& player : four) {
    // A player whose id appears in `kept` was already there. Every other player counts as put in.
    if (std::find(kept.begin(), kept.end(), player.id) == kept.end()) names.push_back(player.name);
  }
  return names;
}

CourtMatch refilled(CourtMatch game, const matching::FourPlayers& four,
                    std::vector<std::string> names) {
  game.teamA = {four[0], four[1]};
  game.teamB = {four[2], four[3]};
  const auto players = domain::playersOf(game);
  // The game type is recomputed from the new players, using the direct or automatic rule that fits
  // the game.
  game.gameType =
      game.isManual() ? domain::manualGameType(players) : domain::automaticGameType(players);
  game.startedAt.reset();
  game.endedAt.reset();
  game.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  game.adjustmentPlayerNames = std::move(names);
  return game;
}

CourtMatch leftNeeded(CourtMatch game, const GameSlots& remaining) {
  game = withSlots(std::move(game), remaining);
  // A game with gaps has no type until it is filled.
  game.gameType.reset();
  game.startedAt.reset();
  game.endedAt.reset();
  game.adjustmentStatus = domain::AdjustmentStatus::Needed;
  // An empty list rather than none, so the game reads as needing adjustment with nobody put in
  // yet.
  game.adjustmentPlayerNames = std::vector<std::string>{};
  return game;
}

void addDistinct(std::vector<std::string>& names, const std::vector<std::string>& more) {
  for (const auto& name : more) {
    // A linear search keeps the first-seen order. The cost is quadratic in the number of names.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
}

}  // namespace plumora::board
