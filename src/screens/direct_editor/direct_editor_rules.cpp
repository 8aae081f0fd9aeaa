/*
 * Builds the editor's starting picks for each mode and answers two questions intents ask of them:
 * which slot is free next, and whether a participant may go into a slot. Edit modes hold one card
 * for the edited court, filled from the game's players; new games hold one empty card per court.
 */
#include "screens/direct_editor/direct_editor_rules.h"

#include "app/matching_state.h"
#include "domain/game_rules.h"

namespace plumora::screens {
namespace {

EditorSlots slotsFrom(const domain::CourtMatch& game) {
  EditorSlots slots{};
  std::size_t slot = 0;
  for (const auto& id : domain::playerIdsOf(game)) {
    // At most kEditorSlots ids are taken; a game with fewer players leaves the rest empty.
    if (slot == kEditorSlots) break;
    slots[slot++] = id;
  }
  return slots;
}

DirectEditorUi editorOf(EditorMode mode, int courtNumber, const domain::CourtMatch& game) {
  DirectEditorUi ui;
  ui.mode = mode;
  ui.selection = std::map<int, EditorSlots>{{courtNumber, slotsFrom(game)}};
  ui.targetCourt = courtNumber;
  ui.targetMatchId = game.id;
  return ui;
}

}  // namespace

DirectEditorUi newGamesEditor(const std::vector<int>& courtNumbers) {
  DirectEditorUi ui;
  ui.selection.emplace();
  // A court number listed twice gives one card.
  for (const int court : courtNumbers) (*ui.selection)[court] = EditorSlots{};
  return ui;
}

std::optional<DirectEditorUi> waitingGameEditor(const app::EveningState& state, int courtNumber,
                                                std::size_t index) {
  const auto queue = state.queues.find(courtNumber);
  if (queue == state.queues.end() || index >= queue->second.size()) return std::nullopt;
  return editorOf(EditorMode::WaitingEdit, courtNumber, queue->second[index]);
}

std::optional<DirectEditorUi> currentGameEditor(const app::EveningState& state, int courtNumber) {
  const domain::CourtMatch* game = app::currentGameOn(state, courtNumber);
  // Only a game still Ready, not one being played, can be edited.
  if (!game || domain::courtPhase(*game) != domain::CourtPhase::Ready) return std::nullopt;
  return editorOf(EditorMode::CurrentEdit, courtNumber, *game);
}

std::optional<std::size_t> firstEmptySlot(const DirectEditorUi& ui, int courtNumber) {
  if (!ui.selection) return std::nullopt;
  const auto card = ui.selection->find(courtNumber);
  if (card == ui.selection->end()) return std::nullopt;
  for (std::size_t slot = 0; slot < kEditorSlots; ++slot) {
    // The lowest empty slot wins: picks "a","","b","" give 1.
    if (card->second[slot].empty()) return slot;
  }
  return std::nullopt;
}

bool mayChoose(const DirectEditorUi& ui, int courtNumber, std::size_t slot,
               const std::string& participantId) {
  if (!ui.selection || slot >= kEditorSlots || !ui.selection->contains(courtNumber)) return false;
  // Emptying a valid slot is always allowed.
  if (participantId.empty()) return true;
  for (const auto& [court, slots] : *ui.selection) {
    for (std::size_t s = 0; s < kEditorSlots; ++s) {
      const bool thisSlot = court == courtNumber && s == slot;
      // A participant already in any other slot, on this court or another, is refused; putting
      // them into the slot they already hold is allowed.
      if (!thisSlot && slots[s] == participantId) return false;
    }
  }
  return true;
}

}  // namespace plumora::screens
