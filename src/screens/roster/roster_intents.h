#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class RosterScreen;

// The roster's actions, as its templates spell them.
std::span<const Intent<RosterScreen>> rosterIntents();

// Drops the pending registration; the typed name stays.
void cancelCheckIn(RosterScreen& screen);

}  // namespace plumora::screens
