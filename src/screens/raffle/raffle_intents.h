#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class RaffleDialog;

// The raffle's actions, as the top bar and the dialog spell them.
std::span<const Intent<RaffleDialog>> raffleIntents();

}  // namespace plumora::screens
