#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matching/simulation_report.h"

namespace plumora::cli {

// A few lines for a person: the verdict, what was checked, the figures that
// matter and the first issues.
std::string simulationSummary(const matching::SimulationReport& report, std::int64_t seed,
                              const std::vector<int>& courtNumbers);

}  // namespace plumora::cli
