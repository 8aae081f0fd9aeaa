#pragma once

#include <optional>
#include <vector>

#include "app/evening_state.h"
#include "board/board_value.h"
#include "matching/slot_fill.h"

namespace plumora::app {

class OperatorSession;

// What the board operations read of the evening besides the board: the roster, the
// first-care order (worked out on first use only), the game history and the operator
// clock. Lives for one operation; the session must not change meanwhile.
class BoardEvening {
 public:
  explicit BoardEvening(OperatorSession& session);

  // Every participant, every status, in the first-care order.
  const std::vector<Participant>& firstCare();
  matching::FillEvening fill();
  board::BoardValue board() const;

 private:
  OperatorSession& session_;
  std::optional<std::vector<Participant>> firstCare_;
};

// After a board operation replaced current games: the pins of those courts and of the
// players of the replaced games go.
void dropPinsOfReplacedGames(OperatorSession& session, const CurrentGames& before);

}  // namespace plumora::app
