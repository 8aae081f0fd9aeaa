#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "board/board_value.h"
#include "domain/records.h"
#include "matching/slot_fill.h"

namespace plumora::board {

// A waiting game whose refill failed (`needed`), as the adjustment inbox lists it.
struct InboxEntry {
  int courtNumber = 0;
  std::size_t index = 0;
  std::string matchId;
  bool direct = false;
  int missing = 0;  // empty places, max(0, 4 - players)

  bool operator==(const InboxEntry&) const = default;
};

// Every waiting game marked `needed`: courts ascending, then queue order.
std::vector<InboxEntry> inboxEntries(const domain::CourtQueues& queues);

// The quick hint of an entry: the first `count` participants in the first-care order
// who are available, not in a READY or PLAYING game, not reserved and not in the game.
std::vector<const domain::Participant*> inboxSuggestions(
    const std::vector<domain::Participant>& firstCare,
    const std::vector<domain::CourtMatch>& current, const domain::CourtQueues& queues,
    const domain::CourtMatch& game, std::size_t count = 5);

struct InboxFill {
  domain::CourtQueues queues;
  std::vector<std::string> namesPutIn;
};

// The `needed` game at the place filled for its empty places, kept players where they
// are (an automatic game under the game-type rules, a direct game with any mix),
// strictly and then relaxed; marked auto-filled. None when the place holds no `needed`
// game or nobody fits.
std::optional<InboxFill> inboxFilled(const matching::FillEvening& evening, const BoardValue& board,
                                     int courtNumber, std::size_t index);

}  // namespace plumora::board
