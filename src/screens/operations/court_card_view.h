#pragma once

#include <map>
#include <string>

#include "app/evening_state.h"
#include "domain/json_codec.h"

namespace plumora::screens {

// What a court card reads besides its game.
struct CourtCardContext {
  bool courtPinned = false;
  bool highlighted = false;
  domain::Millis clock = 0;
};

// The phase block: status word, the three times (or the free court's body) and the
// buttons each phase offers.
domain::Json presentCourtPhase(const domain::CourtMatch& game, domain::Millis clock);

// One court card of the match board: header with badges and the court pin, the phase
// block, the two teams with their player pins, and the card's looks.
domain::Json presentBoardCourtCard(const domain::CourtMatch& game,
                                   const std::vector<std::string>& pinnedPlayers,
                                   const std::map<std::string, int>& reservedCourtOf,
                                   const CourtCardContext& context);

}  // namespace plumora::screens
