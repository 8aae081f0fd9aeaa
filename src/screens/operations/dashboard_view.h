#pragma once

#include <string>

#include "app/evening_state.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"
#include "screens/operations/board_inputs.h"

namespace plumora::screens {

// The dashboard of view `operations`, region by region, in screen order.

// The heading's primary buttons, the summary tiles and the quick schedule.
domain::Json presentDashboard(const app::EveningState& state, const EveningDerived& derived,
                              const BoardScreenInputs& inputs);
// One tile per configured court: state word, the four names, the queue length.
domain::Json presentCourtOverview(const app::EveningState& state);
// The two attention tiles: rest protection and the first name to look after.
domain::Json presentAttention(const EveningDerived& derived);
// The action notice, or null while it is empty.
domain::Json presentActionNotice(const std::string& notice);

// Current games whose play has started and not ended.
int runningCourts(const app::EveningState& state);

}  // namespace plumora::screens
