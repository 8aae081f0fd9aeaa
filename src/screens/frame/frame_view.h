#pragma once

#include <optional>
#include <string>

#include "app/evening_state.h"
#include "app/operations_backup.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"

namespace plumora::screens {

// A participant's games, waiting minutes and planned games, as the lists show them.
std::string careLine(const matching::ParticipantStanding& standing);

// The sidebar's first-care list.
domain::Json presentFirstCare(const EveningDerived& derived);
// The sidebar's roster overview: every participant in roster order.
domain::Json presentRosterOverview(const app::EveningState& state);

// The backup chip of the sidebar's footer: its state (the chip's class) and text.
domain::Json presentBackupChip(app::BackupState state, std::int64_t shownRevision);

// The top bar: scope chip, shuttle chip, the window and screen buttons, the court
// button and the live chip.
domain::Json presentTopBar(const app::EveningState& state, const EveningDerived& derived,
                           bool fullscreen);

// The operation alert, or null.
domain::Json presentAlert(const std::optional<app::OperationAlert>& alert);
// The undo notice, or null.
domain::Json presentUndoNotice(const std::optional<app::UndoSnapshot>& undo);

// The fullscreen toggle of the top bar and of the setup wizard.
domain::Json presentFullscreenToggle(bool fullscreen);

// The rounds selector's options ("대기 {rounds}라운드" for 1 to 5 rounds).
domain::Json presentRounds(int rounds);

}  // namespace plumora::screens
