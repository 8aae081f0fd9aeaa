#pragma once

#include "app/evening_state.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"
#include "screens/operations/board_inputs.h"

namespace plumora::screens {

// The match board of views `operations` and `manual`, apart from its court columns.

// Shown when court settings exist and either the board exists or the editor is open.
bool matchBoardShown(const app::EveningState& state, bool editorOpen);

// The header's four buttons.
domain::Json presentBoardHeader(const app::EveningState& state, const BoardScreenInputs& inputs);
// The pin guide, or null before the board exists.
domain::Json presentPinGuide(const app::EveningState& state, const BoardScreenInputs& inputs);
// The court row's label, or null before the board exists.
domain::Json presentCourtRow(const app::EveningState& state);
// The match summary, or null before the board exists.
domain::Json presentMatchSummary(const app::EveningState& state, const EveningDerived& derived);

}  // namespace plumora::screens
