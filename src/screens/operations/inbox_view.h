#pragma once

#include "app/evening_state.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"

namespace plumora::screens {

// The adjustment inbox: its toggle "⚠ 운영 조정 {n}" and, while open, the panel with
// every waiting game marked `needed` and a quick hint of who could fill it. Null while
// no game is marked.
domain::Json presentAdjustmentInbox(const app::EveningState& state, const EveningDerived& derived,
                                    bool open);

}  // namespace plumora::screens
