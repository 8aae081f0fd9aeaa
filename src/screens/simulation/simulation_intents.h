#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class SimulationScreen;

// The simulator's actions, as its templates spell them.
std::span<const Intent<SimulationScreen>> simulationIntents();

}  // namespace plumora::screens
