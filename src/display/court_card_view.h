#pragma once

#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::display {

struct CourtCardInput {
  int courtNumber = 0;
  // The game whose courtNumber is this court, if any.
  const domain::CourtMatch* current = nullptr;
  const std::vector<domain::CourtMatch>* queue = nullptr;
  bool highlighted = false;
};

// What one court card shows at `now`: its look and status, the current game, the
// next game and the games after it.
domain::Json presentCourtCard(const CourtCardInput& input, domain::Millis now);

// A court is playing while it holds a game that started and has not ended.
bool courtIsPlaying(const domain::CourtMatch* current);

}  // namespace plumora::display
