#pragma once

#include "app/evening_state.h"
#include "app/queue_resolution.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"

namespace plumora::screens {

// The queue-resolution prompt: why the court's first waiting game cannot go on court,
// player by player, the ready game that may go first, and the ways out.
domain::Json presentQueueResolution(const app::QueueResolutionPrompt& prompt,
                                    const app::EveningState& state);

// The replacement review: four places with their marks and choice lists, the error.
domain::Json presentReplacementReview(const app::ReplacementReview& review,
                                      const app::EveningState& state,
                                      const EveningDerived& derived);

// "현재 준비되지 않은 참가자 {b}명과 빈자리 {v}개가 있어요" and its kin.
std::string blockSummary(const board::BlockReport& report);

}  // namespace plumora::screens
