#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window_ops.h"

namespace plumora::display {

using platform::Monitor;

// A rectangle in logical pixels.
struct LogicalRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const LogicalRect&) const = default;
};

// The participant window's size on a monitor with room for it.
inline constexpr double kParticipantWidth = 1280;
inline constexpr double kParticipantHeight = 720;

// name (or "unknown"), x, y, width, height and scale factor, joined by ":". Two
// monitors with the same signature are the same monitor.
std::string monitorSignature(const Monitor& monitor);
// Every monitor's signature, in text order, joined by "|".
std::string monitorSetSignature(const std::vector<Monitor>& monitors);

// The monitor to put the participant window on: with at least two monitors, the
// largest by work area of those that are not the operator's (when the operator's is
// unknown, of all but the first listed), equal areas by signature. Monitors without
// any size are never chosen.
std::optional<Monitor> chooseExternalMonitor(const std::vector<Monitor>& monitors,
                                             const std::optional<Monitor>& operatorMonitor);

// The work area in logical pixels. A scale factor that is not a positive number counts
// as 1; a work area without size gives way to the monitor's whole area.
LogicalRect logicalWorkArea(const Monitor& monitor);
// 1280 × 720 or what the logical work area allows, centred in it.
LogicalRect centredFrame(const Monitor& monitor);

// The monitor's name with surrounding blanks removed, or "외장 모니터".
std::string monitorDisplayName(const Monitor& monitor);

// True when the monitor reports some size to place a window on.
bool hasArea(const Monitor& monitor);

}  // namespace plumora::display
