#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/window_ops.h"

namespace plumora::testing {

// A desktop without windows to move: every window operation is refused.
class NoWindows final : public platform::WindowOps {
 public:
  std::vector<std::string> listWindows() override { return {}; }
  bool show(std::string_view) override { return false; }
  bool focus(std::string_view) override { return false; }
  std::optional<bool> isFullscreen(std::string_view) override { return false; }
  bool setFullscreen(std::string_view, bool) override { return false; }
  bool setPosition(std::string_view, int, int) override { return false; }
  bool setSize(std::string_view, int, int) override { return false; }
  std::vector<platform::Monitor> availableMonitors() override { return {}; }
  std::optional<platform::Monitor> currentMonitor(std::string_view) override { return {}; }
};

// The system's dialogs answer no and show nothing.
class NoDialogs final : public platform::Dialogs {
 public:
  bool confirm(std::string_view) override { return false; }
  void alert(std::string_view) override {}
};

}  // namespace plumora::testing
