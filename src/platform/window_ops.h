#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::platform {

// A monitor as the desktop reports it; lengths in physical pixels.
struct Monitor {
  struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
  };
  std::optional<std::string> name;
  double scaleFactor = 1.0;
  Rect frame;     // position and full size
  Rect workArea;  // the part not covered by system bars
  bool operator==(const Monitor&) const = default;
};

// The shell's window operations and monitor queries, addressed by window label.
// Each answers false or nothing when the window is gone or the desktop refuses.
// Only focus() gives a window the focus: showing, moving, resizing and fullscreen
// leave it where it is (with the operator typing in the other window).
class WindowOps {
 public:
  virtual ~WindowOps() = default;

  // Labels of every open window.
  virtual std::vector<std::string> listWindows() = 0;
  virtual bool show(std::string_view label) = 0;
  virtual bool focus(std::string_view label) = 0;
  virtual std::optional<bool> isFullscreen(std::string_view label) = 0;
  virtual bool setFullscreen(std::string_view label, bool fullscreen) = 0;
  // Logical units.
  virtual bool setPosition(std::string_view label, int x, int y) = 0;
  virtual bool setSize(std::string_view label, int width, int height) = 0;

  // Nothing when the desktop refuses to tell.
  virtual std::optional<std::vector<Monitor>> availableMonitors() = 0;
  // The monitor the window is on.
  virtual std::optional<Monitor> currentMonitor(std::string_view label) = 0;
};

}  // namespace plumora::platform
