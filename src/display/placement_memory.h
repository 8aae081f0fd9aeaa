#pragma once

#include <optional>
#include <string>

#include "persistence/working_store.h"

namespace plumora::display {

// The remembered placement: that the program, not the operator, put the participant
// window fullscreen on the monitor of this signature. Kept in the operator window's
// store; a stored text that does not read counts as none.
std::optional<std::string> readPlacementMemory(const persistence::WorkingStore& store);
// False when the store refuses it.
bool rememberPlacement(persistence::WorkingStore& store, const std::string& monitorSignature);
void forgetPlacement(persistence::WorkingStore& store);

}  // namespace plumora::display
