#pragma once

#include <QPointer>
#include <vector>

#include "platform/window_ops.h"
#include "shell/app_window.h"

namespace plumora::shell {

// Window operations on the program's windows, by label, and monitor queries.
class QtWindowOps final : public platform::WindowOps {
 public:
  void add(AppWindow* window) { windows_.push_back(window); }

  std::vector<std::string> listWindows() override;
  bool show(std::string_view label) override;
  bool focus(std::string_view label) override;
  std::optional<bool> isFullscreen(std::string_view label) override;
  bool setFullscreen(std::string_view label, bool fullscreen) override;
  bool setPosition(std::string_view label, int x, int y) override;
  bool setSize(std::string_view label, int width, int height) override;
  std::optional<std::vector<platform::Monitor>> availableMonitors() override;
  std::optional<platform::Monitor> currentMonitor(std::string_view label) override;

 private:
  // An open window of that label, or null.
  AppWindow* find(std::string_view label) const;

  std::vector<QPointer<AppWindow>> windows_;
};

}  // namespace plumora::shell
