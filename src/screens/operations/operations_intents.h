#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class OperationsScreen;

// The board screen's actions, as its templates spell them.
std::span<const Intent<OperationsScreen>> operationsIntents();

}  // namespace plumora::screens
