/*
 * Lists the waiting games marked needed, suggests players for them, and fills one of them.
 * inboxEntries only reads the queues, and inboxSuggestions walks the first-care order it is given.
 * inboxFilled works on a copy of the queues and returns it with the one place refilled, leaving
 * the board unchanged.
 */
#include "board/adjustment_inbox.h"

#include <algorithm>

#include "board/board_facts.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"
#include "matching/history_stats.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;

bool onCourtNow(const std::vector<CourtMatch>& current, const std::string& id) {
  return std::any_of(current.begin(), current.end(), [&](const CourtMatch& game) {
    return isReadyOrPlaying(game) && matching::holdsPlayer(game, id);
  });
}

}  // namespace

std::vector<InboxEntry> inboxEntries(const domain::CourtQueues& queues) {
  std::vector<InboxEntry> entries;
  for (const auto& [court, queue] : queues) {
    for (std::size_t index = 0; index < queue.size(); ++index) {
      const CourtMatch& game = queue[index];
      if (!game.isNeeded()) continue;
      const int players = static_cast<int>(game.teamA.size() + game.teamB.size());
      // `missing` counts empty places: a needed game with 3 players gives 1, and one with more
      // than four players gives 0, not a negative number.
      entries.push_back({court, index, game.id, game.isManual(), std::max(0, 4 - players)});
    }
  }
  return entries;
}

std::vector<const domain::Participant*> inboxSuggestions(
    const std::vector<domain::Participant>& firstCare, const std::vector<CourtMatch>& current,
    const domain::CourtQueues& queues, const CourtMatch& game, std::size_t count) {
  const auto reserved = domain::activeReservationIds(queues);
  std::vector<const domain::Participant*> names;
  for (const auto& participant : firstCare) {
    // The check comes before any candidate, so a `count` of 0 returns no one.
    if (names.size() == count) break;
    if (participant.status != domain::ParticipantStatus::Available ||
        reserved.count(participant.id) > 0 || matching::holdsPlayer(game, participant.id) ||
        onCourtNow(current, participant.id)) {
      continue;
    }
    names.push_back(&participant);
  }
  return names;
}

std::optional<InboxFill> inboxFilled(const matching::FillEvening& evening, const BoardValue& board,
                                     int courtNumber, std::size_t index) {
  const auto queue = board.queues.find(courtNumber);
  // No matches, no queue for the court, or an index past the end of the queue all give none.
  if (!board.matches || queue == board.queues.end() || index >= queue->second.size()) {
    return std::nullopt;
  }
  const CourtMatch& game = queue->second[index];
  if (!game.isNeeded()) return std::nullopt;
  const auto kept = idsOf(slotsOf(game));
  // Reserved players stay out, unless they are this game's own.
  auto excluded = domain::activeReservationIds(board.queues);
  // The game's own players are taken out of the reserved set so they can stay in their places.
  for (const auto& id : domain::playerIdsOf(game)) excluded.erase(id);
  const auto four =
      matching::fillSlotsOrRelax(evening, matching::FillBoard{*board.matches, board.queues},
                                 {courtNumber, index, false}, kept, excluded, !game.isManual());
  if (!four) return std::nullopt;
  // The fill starts from a full copy of the queues and replaces only the one place.
  InboxFill fill{board.queues, namesPutIn(*four, kept)};
  auto& place = fill.queues[courtNumber][index];
  place = refilled(std::move(place), *four, fill.namesPutIn);
  return fill;
}

}  // namespace plumora::board
