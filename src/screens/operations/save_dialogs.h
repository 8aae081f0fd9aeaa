#pragma once

#include "app/evening_state.h"
#include "app/safe_editing.h"
#include "domain/json_codec.h"

namespace plumora::screens {

// The save check of an edited waiting game: where it stands, who plays, and the three
// counts of what the save touches.
domain::Json presentSaveCheck(const app::SaveCheck& check, const app::EveningState& state);

// The steps of a safe save, with a bar and, when it runs long, the note that it works.
domain::Json presentSaveProgress(const app::SaveProgress& progress);

// Why a save stopped, the way back and, when it may, the retry.
domain::Json presentRecoveryAlert(const app::RecoveryAlert& alert);

}  // namespace plumora::screens
