#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"

namespace plumora::matching {

// The four places of a game: slots 1 and 2 are teamA, 3 and 4 teamB.
inline constexpr std::size_t kSlots = 4;
// A participant id per slot; an empty text is an empty slot.
using SlotIds = std::array<std::string, kSlots>;
// Null for an empty slot.
using SlotPlayers = std::array<const domain::Participant*, kSlots>;
using FourPlayers = std::array<domain::Participant, kSlots>;

// Tries every ordered way of putting the first `limit` candidates into the empty
// slots (empty slots in ascending order, candidates in list order, none already in
// the slots) and keeps the arrangement that passes `valid` with the strictly lowest
// `score`, so on equal scores the first one found wins. `score` gets the four and the
// newly chosen candidates in the order they were chosen. With no empty slot the slots
// themselves are the answer when they pass `valid`.
std::optional<SlotPlayers> exhaustiveFill(
    const SlotPlayers& slots, const std::vector<const domain::Participant*>& candidates,
    std::size_t limit, const std::function<bool(const SlotPlayers&)>& valid,
    const std::function<double(const SlotPlayers&, std::span<const domain::Participant* const>)>&
        score);

// What a fill reads of the evening besides the board.
struct FillEvening {
  const std::vector<domain::Participant>& roster;
  // Every participant, every status, in the first-care order: a candidate's rank is
  // its place here.
  const std::vector<domain::Participant>& firstCare;
  const HistoryIndex& history;
  domain::Millis now = 0;
};

// The board the fill works on: the caller's working copy, so that earlier fills of
// the same operation are seen by later ones.
struct FillBoard {
  const std::vector<domain::CourtMatch>& current;
  const domain::CourtQueues& queues;
};

// Where the game stands: the waiting game at `queueIndex` of the court's queue, or,
// with `currentGame`, the court's current game, which is placed as a first waiting
// game would be but is not a neighbour of itself.
struct FillTarget {
  int courtNumber = 0;
  std::size_t queueIndex = 0;
  bool currentGame = false;
};

struct FillRules {
  // Drops only the rule against repeating three players of the games just before
  // and just after.
  bool relaxed = false;
  // The mens / womens / mixed rule of automatic games; direct games go without.
  bool gameTypeRules = true;
};

// The fairest participants for the empty slots, with the kept ones where they are, or
// none when nobody fits. Candidates are available, not on court, not kept, not in a
// game played alongside and not excluded, tried from the front of the first-care
// order (all of them for one empty slot, 18 for two, 12 for three or four).
std::optional<FourPlayers> fillSlots(const FillEvening& evening, const FillBoard& board,
                                     const FillTarget& target, const SlotIds& slots,
                                     const std::set<std::string>& excluded, const FillRules& rules);

// Strictly first and, when that finds nobody, relaxed.
std::optional<FourPlayers> fillSlotsOrRelax(const FillEvening& evening, const FillBoard& board,
                                            const FillTarget& target, const SlotIds& slots,
                                            const std::set<std::string>& excluded,
                                            bool gameTypeRules);

// How many candidates a fill tries for this many empty slots.
std::size_t candidateLimit(std::size_t emptySlots, std::size_t candidates);

}  // namespace plumora::matching
