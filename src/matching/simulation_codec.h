#pragma once

#include "domain/json_codec.h"
#include "matching/simulation_report.h"

namespace plumora::matching {

// Every member of the report by its name; games list their teams as player ids
// and an issue without a court has courtNumber null.
domain::Json toJson(const SimulationReport& report);

}  // namespace plumora::matching
