#pragma once

#include <vector>

#include "display/display_state.h"
#include "domain/json_codec.h"

namespace plumora::display {

struct CourtCardInput {
  int courtNumber = 0;
  // The game whose courtNumber is this court, if any.
  const ShownGame* current = nullptr;
  const std::vector<ShownGame>* queue = nullptr;
  bool highlighted = false;
};

// What one court card shows at `now`: its look and status, the current game, the
// next game and the games after it.
domain::Json presentCourtCard(const CourtCardInput& input, domain::Millis now);

// A court is playing while it holds a game that started and has not ended.
bool courtIsPlaying(const ShownGame* current);

}  // namespace plumora::display
