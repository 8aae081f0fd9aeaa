/*
 * Gathers what one board operation reads from the session besides the board: the first-care order
 * is worked out lazily and cached. Also drops the pins that a replacement of current games made
 * obsolete.
 */
#include "app/board_evening.h"

#include "app/matching_job.h"
#include "app/operator_session.h"
#include "board/pins.h"
#include "matching/standings.h"

namespace plumora::app {

BoardEvening::BoardEvening(OperatorSession& session) : session_(session) {}

const std::vector<Participant>& BoardEvening::firstCare() {
  // The order is computed on the first call only, and later calls return the cache. The session
  // state it came from must therefore not change during the operation.
  if (!firstCare_) {
    const auto& state = session_.state();
    firstCare_ = matching::firstCareParticipants(state.roster, session_.matchingJobs().history(),
                                                 state.queues, session_.clock());
  }
  return *firstCare_;
}

matching::FillEvening BoardEvening::fill() {
  const auto& order = firstCare();
  return matching::FillEvening{session_.state().roster, order, session_.matchingJobs().history(),
                               session_.clock()};
}

board::BoardValue BoardEvening::board() const {
  const auto& state = session_.state();
  return board::BoardValue{state.matches, state.queues};
}

void dropPinsOfReplacedGames(OperatorSession& session, const CurrentGames& before) {
  const auto& state = session.state();
  const domain::Pins pins{state.lockedCourtNumbers, state.lockedPlayerIds};
  auto after = board::pinsAfterReplacement(pins, before, state.matches);
  // When the pins come out unchanged, the session is not touched.
  if (after == pins) return;
  session.replacePins(std::move(after.lockedCourtNumbers), std::move(after.lockedPlayerIds));
}

}  // namespace plumora::app
