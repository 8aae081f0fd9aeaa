#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/evening_state.h"
#include "screens/direct_editor/direct_editor_ui.h"

namespace plumora::screens {

// Direct games can be made once the roster holds one game's four players.
inline constexpr std::size_t kFewestForDirectGames = 4;

// The editor's state changes, as pure functions of what it holds.

// New direct games: four empty slots on every configured court.
DirectEditorUi newGamesEditor(const std::vector<int>& courtNumbers);
// The waiting game at `index` of the court's queue, its players in slot order and the
// rest empty; none when there is no such game.
std::optional<DirectEditorUi> waitingGameEditor(const app::EveningState& state, int courtNumber,
                                                std::size_t index);
// The court's READY game; none when the court is not READY.
std::optional<DirectEditorUi> currentGameEditor(const app::EveningState& state, int courtNumber);

// The first empty slot of the court's card; none when all four are taken.
std::optional<std::size_t> firstEmptySlot(const DirectEditorUi& ui, int courtNumber);

// The participant may go into the slot: the card is shown, and nobody else's slot on
// any card holds them.
bool mayChoose(const DirectEditorUi& ui, int courtNumber, std::size_t slot,
               const std::string& participantId);

}  // namespace plumora::screens
