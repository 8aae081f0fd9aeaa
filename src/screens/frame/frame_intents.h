#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class FrameScreen;

// The frame's actions, as its templates spell them.
std::span<const Intent<FrameScreen>> frameIntents();

}  // namespace plumora::screens
