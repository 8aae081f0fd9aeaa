#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class OperationsScreen;

// The board screen's actions, as its templates spell them.
std::span<const Intent<OperationsScreen>> operationsIntents();
// The board dialogs' and the adjustment inbox's actions: they answer over any view.
std::span<const Intent<OperationsScreen>> overlayIntents();

}  // namespace plumora::screens
