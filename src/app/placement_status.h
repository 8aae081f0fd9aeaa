#pragma once

#include <optional>
#include <string>

#include "domain/json_codec.h"

namespace plumora::app {

// Where the participant window was put, as the operator window's strip tells it.
struct PlacementStatus {
  enum class Mode { Checking, External, Single, Error };
  Mode mode = Mode::Checking;
  int monitorCount = 0;
  std::optional<std::string> monitorName;
  std::string message = "외장 모니터를 확인하고 있습니다.";

  bool operator==(const PlacementStatus&) const = default;
};

// The status when the placement cannot start.
PlacementStatus placementStartFailed();

// The operator window's placement strip.
domain::Json presentPlacementStrip(const PlacementStatus& status);

}  // namespace plumora::app
