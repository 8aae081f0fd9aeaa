#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class SetupScreen;

// The wizard's actions, as its templates spell them.
std::span<const Intent<SetupScreen>> setupIntents();

}  // namespace plumora::screens
