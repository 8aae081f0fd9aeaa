/*
 * A scripted `WindowOps` for the placement tests. It keeps the participant window's geometry and
 * fullscreen flag in public fields, and appends a short text to `calls` for each operation that
 * succeeds. Any operation on a label missing from `open` fails and leaves no record. The two hooks
 * let a test change the desktop in the middle of a listing or a move.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_ops.h"

// A desktop of monitors and two windows for the placement tests: it keeps where the
// participant window is and records every operation asked of it.
namespace plumora::testing {

// The frame and the work area are the same rectangle unless a test changes one. An empty name
// leaves the monitor's default name, so the placement code has to choose a label of its own.
inline platform::Monitor monitorAt(std::string name, int x, int y, int width, int height,
                                   double scale = 1.0) {
  platform::Monitor monitor;
  if (!name.empty()) monitor.name = std::move(name);
  monitor.scaleFactor = scale;
  monitor.frame = {x, y, width, height};
  monitor.workArea = {x, y, width, height};
  return monitor;
}

class FakeDesktop final : public platform::WindowOps {
 public:
  std::vector<std::string> open = {"main", "participant"};
  std::vector<platform::Monitor> monitors;
  std::optional<platform::Monitor> operatorMonitor;
  // When set, `availableMonitors` returns no list, though `whileListing` still runs first.
  bool refuseMonitors = false;
  bool refuseFullscreen = false;
  // The participant window, in logical pixels.
  int x = 0;
  int y = 0;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string focused = "main";
  std::vector<std::string> calls;
  // What happens on the desktop while the monitors are listed, and while the
  // participant window is moved.
  std::function<void()> whileListing;
  std::function<void()> whileMoving;

  // `show` changes no state; it only records the call when the window is open.
  std::vector<std::string> listWindows() override { return open; }
  bool show(std::string_view label) override { return record("show", label); }
  bool focus(std::string_view label) override {
    if (!isOpen(label)) return false;
    focused = label;
    return record("focus", label);
  }
  // Reports the single `fullscreen` flag for any open label.
  std::optional<bool> isFullscreen(std::string_view label) override {
    if (!isOpen(label)) return std::nullopt;
    return fullscreen;
  }
  bool setFullscreen(std::string_view label, bool on) override {
    if (refuseFullscreen || !isOpen(label)) return false;
    fullscreen = on;
    return record(on ? "fullscreen on" : "fullscreen off", label);
  }
  // The hook runs before the new position is stored, so a test can unplug a monitor in the middle
  // of a move.
  bool setPosition(std::string_view label, int toX, int toY) override {
    if (!isOpen(label)) return false;
    if (whileMoving) whileMoving();
    x = toX;
    y = toY;
    return record("position " + std::to_string(toX) + "," + std::to_string(toY), label);
  }
  bool setSize(std::string_view label, int toWidth, int toHeight) override {
    if (!isOpen(label)) return false;
    width = toWidth;
    height = toHeight;
    return record("size " + std::to_string(toWidth) + "x" + std::to_string(toHeight), label);
  }
  std::optional<std::vector<platform::Monitor>> availableMonitors() override {
    if (whileListing) whileListing();
    if (refuseMonitors) return std::nullopt;
    return monitors;
  }
  // The label is ignored; every window is reported on `operatorMonitor`.
  std::optional<platform::Monitor> currentMonitor(std::string_view) override {
    return operatorMonitor;
  }

 private:
  bool isOpen(std::string_view label) const {
    for (const auto& window : open) {
      if (window == label) return true;
    }
    return false;
  }
  // Records only when the label is open, so callers that skip their own check still fail for
  // closed windows.
  bool record(std::string call, std::string_view label) {
    if (!isOpen(label)) return false;
    calls.push_back(std::move(call));
    return true;
  }
};

}  // namespace plumora::testing
