#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"
#include "matching/simulation_report.h"

namespace plumora::screens {

inline constexpr const char* kDefaultSimulationCount = "160";

// What the simulator screen keeps, in memory only.
struct SimulationUi {
  std::vector<int> courtNumbers;
  // No usable court settings were stored: courts 1 to 4 stand in.
  bool exampleCourts = false;
  std::string countText = kDefaultSimulationCount;
  int progress = 0;  // 0 to 100
  bool running = false;
  // A run has begun since the screen opened: the progress bar stays after it.
  bool progressShown = false;
  // How long the run under way has taken so far, on the window's clock.
  domain::Millis runningForMs = 0;
  std::optional<matching::SimulationReport> report;
  std::string error;
};

// The court numbers of stored court settings when they are a non-empty list of at most
// 20 positive whole numbers; none otherwise (no settings, unreadable ones).
std::optional<std::vector<int>> simulationCourtsFrom(const std::optional<std::string>& stored);

// The setup card: count field, buttons, the courts line and the error line.
domain::Json presentSimulationSetup(const SimulationUi& ui);
// The progress bar with the run's clock, or null before the first run.
domain::Json presentSimulationProgress(const SimulationUi& ui);
// The report of a finished run.
domain::Json presentSimulationReport(const matching::SimulationReport& report);

}  // namespace plumora::screens
