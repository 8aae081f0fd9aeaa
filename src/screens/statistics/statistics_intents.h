#pragma once

#include <span>

#include "screens/intent_table.h"

namespace plumora::screens {

class StatisticsScreen;

// The statistics room's actions, as its templates spell them.
std::span<const Intent<StatisticsScreen>> statisticsIntents();

}  // namespace plumora::screens
