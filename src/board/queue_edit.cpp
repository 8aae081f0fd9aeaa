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
  QueueEdit edit{BoardValue{current, std::move(queues)}, {}};
  const auto& queue = edit.board.queues[courtNumber];
  if (!queue.empty() && queue.front().isManual() && !queue.front().isNeeded()) {
    const auto ids = domain::playerIdsOf(queue.front());
    const std::set<std::string> moved(ids.begin(), ids.end());
    auto result = moveDirectReservations(evening, edit.board.queues, moved, {queue.front().id},
                                         current, random);
    edit.board = BoardValue{std::move(result.current), std::move(result.queues)};
    edit.report = std::move(result.report);
  }
  auto refill = refillForReservations(evening, *edit.board.matches, edit.board.queues,
                                      reservedPlayersInOrder(edit.board.queues), {});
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
  if (!board.matches || (direction != -1 && direction != 1)) return std::nullopt;
  const auto found = board.queues.find(courtNumber);
  if (found == board.queues.end() || index >= found->second.size()) return std::nullopt;
  if (direction < 0 && index == 0) return std::nullopt;
  const std::size_t target = direction < 0 ? index - 1 : index + 1;
  if (target >= found->second.size()) return std::nullopt;
  domain::CourtQueues queues = board.queues;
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
  queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
  return settleReservations(evening, *board.matches, std::move(queues), courtNumber, random);
}

}  // namespace plumora::board
