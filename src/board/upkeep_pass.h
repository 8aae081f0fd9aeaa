#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/board_value.h"
#include "board/reservations.h"
#include "domain/records.h"

namespace plumora::board {

enum class UpkeepStartKind {
  Ordinary,           // the court's first waiting game, an automatic one
  Direct,             // the court's first waiting game, a direct one
  BypassOfDirect,     // a ready automatic game went ahead of a blocked direct first game
  BypassOfAutomatic,  // ... ahead of a blocked automatic first game
};

struct UpkeepStart {
  int courtNumber = 0;
  UpkeepStartKind kind = UpkeepStartKind::Ordinary;

  bool operator==(const UpkeepStart&) const = default;
};

// One pass of the board upkeep, computed but not applied.
struct UpkeepPass {
  BoardValue board;
  std::vector<UpkeepStart> starts;  // in court order
  bool released = false;            // reserved players left automatic waiting games
  RefillReport releaseReport;
};

// Makes a fresh automatic game for one court from free players, leaving out
// `excluded`, not repeating three players of a `previous` group, after the `context`
// games; none when no game can be made.
using FreshGameMaker = std::function<std::optional<domain::CourtMatch>(
    int courtNumber, const std::set<std::string>& excluded,
    const std::vector<std::vector<std::string>>& previous,
    const std::vector<domain::CourtMatch>& context)>;

struct UpkeepInput {
  const BoardValue& board;
  const std::vector<domain::Participant>& roster;
  domain::Millis at = 0;
  // Every participant in first-care order; asked for only when a release needs it.
  std::function<const std::vector<domain::Participant>&()> firstCare;
  FreshGameMaker freshGame;
};

// Releases reserved players from automatic waiting games, then starts the next
// unblocked waiting game on every free court not waiting for the operator's
// promotion; a ready automatic game goes ahead of a blocked first game, and a court
// whose blocked first game is a direct one gets a fresh automatic game when nothing
// waits behind it. Never fills a DONE court that waits for a promotion. None when
// nothing would change.
std::optional<UpkeepPass> upkeepPass(const UpkeepInput& input);

}  // namespace plumora::board
