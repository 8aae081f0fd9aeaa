#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/slot_fill.h"
#include "platform/random.h"

namespace plumora::board {

// What a refill did besides the new queues.
struct RefillReport {
  std::vector<std::string> namesPutIn;  // distinct, in the order they were put in
  int neededGames = 0;                  // games left for the adjustment inbox

  bool operator==(const RefillReport&) const = default;
};

struct RefillResult {
  domain::CourtQueues queues;
  RefillReport report;
};

// Takes the reserved players out of every automatic waiting game (games in
// `leaveAlone` excepted) and fills their places with `fillSlots` under the game-type
// rules, strictly and then relaxed; a game nobody fits keeps its other players and is
// marked `needed`.
RefillResult refillForReservations(const matching::FillEvening& evening,
                                   const std::vector<domain::CourtMatch>& current,
                                   domain::CourtQueues queues,
                                   const std::vector<std::string>& reserved,
                                   const std::set<std::string>& leaveAlone);

struct MoveResult {
  domain::CourtQueues queues;
  std::vector<domain::CourtMatch> current;
  RefillReport report;
  std::vector<std::string> movedNames;  // distinct
};

// The moved players leave every other direct game that has not started (the taking
// games excepted): direct waiting games, then READY direct current games, refilled
// without the game-type rules or else marked `needed`. A READY game that stays short
// goes to the front of its queue and the court becomes free.
MoveResult moveDirectReservations(const matching::FillEvening& evening, domain::CourtQueues queues,
                                  const std::set<std::string>& moved,
                                  const std::set<std::string>& takingIds,
                                  std::vector<domain::CourtMatch> current,
                                  platform::Random& random);

struct ReleaseResult {
  domain::CourtQueues queues;
  bool changed = false;
  RefillReport report;
};

// The board upkeep's quick release: every automatic waiting game not marked `needed`
// that holds reserved players gets, for each, the first participant of the same
// gender in first-care order who is available, not busy and not reserved (and, for a
// first waiting game, not in another queue's first game). The order is asked for only
// when some game has to change.
ReleaseResult releaseReservedPlayers(
    domain::CourtQueues queues, const std::set<std::string>& reserved,
    const std::set<std::string>& busy,
    const std::function<const std::vector<domain::Participant>&()>& firstCare);

}  // namespace plumora::board
