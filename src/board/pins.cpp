/*
 * Clears the court and player pins of every current game that a board operation replaced. It
 * compares the game on each court before and after, and treats a changed id or changed player list
 * as a replacement.
 */
#include "board/pins.h"

#include <algorithm>

#include "domain/game_rules.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;

const CourtMatch* onCourt(const CurrentGames& games, int courtNumber) {
  // With no current games after the operation, every earlier game counts as replaced.
  if (!games) return nullptr;
  const auto found = std::find_if(games->begin(), games->end(), [&](const CourtMatch& game) {
    return game.courtNumber == courtNumber;
  });
  return found == games->end() ? nullptr : &*found;
}

bool sameGame(const CourtMatch& a, const CourtMatch& b) {
  // Status and times are not compared, so a game that only started or ended stays the same game.
  // Player ids compare as an ordered list.
  return a.id == b.id && domain::playerIdsOf(a) == domain::playerIdsOf(b);
}

}  // namespace

domain::Pins pinsAfterReplacement(domain::Pins pins, const CurrentGames& before,
                                  const CurrentGames& after) {
  // With no games before, nothing could have been replaced, and the pins come back unchanged.
  if (!before) return pins;
  for (const CourtMatch& old : *before) {
    const CourtMatch* now = onCourt(after, old.courtNumber);
    if (now && sameGame(old, *now)) continue;
    // std::erase removes every occurrence, so a court pinned twice is fully unpinned.
    std::erase(pins.lockedCourtNumbers, old.courtNumber);
    // The old game's players lose their pins even if they also play in the game that replaced it.
    for (const auto& id : domain::playerIdsOf(old)) std::erase(pins.lockedPlayerIds, id);
  }
  return pins;
}

}  // namespace plumora::board
