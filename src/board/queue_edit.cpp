/*
 * Reorders or shortens one court's queue and then reruns the reservation rules over the whole
 * board. movedWaitingGame and deletedWaitingGame check their arguments, apply the change to a copy
 * of the queues, and hand it to settleReservations. That helper first lets the court's active
 * reservation, if it has one, take its players from other direct games, and then refills every
 * automatic waiting game that holds a reserved player.
 */
#include "board/queue_edit.h"

#include <set>
#include <utility>

#include "board/board_facts.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"

namespace plumora::board {
namespace {

// After the queue of `courtNumber` changed: a newly first direct game takes its
// players, then every automatic waiting game lets go of the reserved players.
QueueEdit settleReservations(const matching::FillEvening& evening,
                             const std::vector<domain::CourtMatch>& current,
                             domain::CourtQueues queues, int courtNumber,
                             platform::Random& random) {
  // The current games are copied in, so edit.board.matches is always set for the steps below.
  QueueEdit edit{BoardValue{current, std::move(queues)}, {}};
  // operator[] may add an empty queue for the court. Only this court's queue is checked for an
  // active reservation.
  if (const auto* taking = domain::activeReservation(edit.board.queues[courtNumber])) {
    // The ids are copied into sets before the queues are moved, so nothing reads through `taking`
    // afterwards.
    const auto ids = domain::playerIdsOf(*taking);
    const std::set<std::string> moved(ids.begin(), ids.end());
    // The reservation's own id is exempt, so it keeps its players.
    const std::set<std::string> takingIds{taking->id};
    // `taking` points into the queues moved below.
    auto result = moveDirectReservations(evening, std::move(edit.board.queues), moved, takingIds,
                                         std::move(*edit.board.matches), random);
    edit.board = BoardValue{std::move(result.current), std::move(result.queues)};
    edit.report = std::move(result.report);
  }
  // This runs whether or not a reservation took players, because a swap or delete can also change
  // who counts as reserved.
  const auto reserved = reservedPlayersInOrder(edit.board.queues);
  // No game is left alone here, so every automatic waiting game that holds a reserved player is
  // refilled.
  auto refill = refillForReservations(evening, *edit.board.matches, std::move(edit.board.queues),
                                      reserved, {});
  edit.board.queues = std::move(refill.queues);
  addDistinct(edit.report.namesPutIn, refill.report.namesPutIn);
  edit.report.neededGames += refill.report.neededGames;
  return edit;
}

}  // namespace

std::optional<QueueEdit> movedWaitingGame(const matching::FillEvening& evening,
                                          const BoardValue& board, int courtNumber,
                                          std::size_t index, int direction,
                                          platform::Random& random) {
  // Only one-step moves are accepted, and only when the board has current games.
  if (!board.matches || (direction != -1 && direction != 1)) return std::nullopt;
  const auto found = board.queues.find(courtNumber);
  if (found == board.queues.end() || index >= found->second.size()) return std::nullopt;
  // This guard runs before index - 1, which would wrap around in an unsigned size for index 0.
  if (direction < 0 && index == 0) return std::nullopt;
  const std::size_t target = direction < 0 ? index - 1 : index + 1;
  // Moving the last game down is refused here.
  if (target >= found->second.size()) return std::nullopt;
  domain::CourtQueues queues = board.queues;
  // The swap happens on the copy, and the caller's board stays as it was.
  std::swap(queues[courtNumber][index], queues[courtNumber][target]);
  return settleReservations(evening, *board.matches, std::move(queues), courtNumber, random);
}

std::optional<QueueEdit> deletedWaitingGame(const matching::FillEvening& evening,
                                            const BoardValue& board, int courtNumber,
                                            std::size_t index, platform::Random& random) {
  if (!board.matches) return std::nullopt;
  const auto found = board.queues.find(courtNumber);
  if (found == board.queues.end() || index >= found->second.size()) return std::nullopt;
  domain::CourtQueues queues = board.queues;
  auto& queue = queues[courtNumber];
  // Deleting the first game can make another game first, which is why reservations are settled
  // again.
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
  return settleReservations(evening, *board.matches, std::move(queues), courtNumber, random);
}

}  // namespace plumora::board
