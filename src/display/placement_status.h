#pragma once

#include <optional>
#include <string>

#include "domain/json_codec.h"

namespace plumora::display {

// Where the participant window was put, as the operator window's strip tells it.
struct PlacementStatus {
  enum class Mode { Checking, External, Single, Error };
  Mode mode = Mode::Checking;
  int monitorCount = 0;
  std::optional<std::string> monitorName;
  std::string message = "외장 모니터를 확인하고 있습니다.";

  bool operator==(const PlacementStatus&) const = default;
};

// The statuses a placement pass reports.
PlacementStatus placedOnExternal(int monitorCount, std::string monitorName);
// `putBack`: the window was just brought back from a monitor that went away.
PlacementStatus singleMonitor(int monitorCount, bool putBack);
PlacementStatus placementFailed();
// The status when the placement cannot start.
PlacementStatus placementStartFailed();

// The operator window's placement strip.
domain::Json presentPlacementStrip(const PlacementStatus& status);

}  // namespace plumora::display
