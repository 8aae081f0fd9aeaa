#pragma once

#include <vector>

#include "app/matching_state.h"
#include "board/board_facts.h"
#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::screens {

// The waiting games of one court under its card: the header with "다음 경기 올리기",
// each game with its badges and buttons, and the court's add button. `facts` are the
// court's board facts (its queue's marks, whether it may promote).
domain::Json presentCourtQueue(int courtNumber, const std::vector<domain::CourtMatch>& queue,
                               const board::CourtFacts& facts, const app::MatchingState& matching,
                               bool canAddWaitingGame);

}  // namespace plumora::screens
