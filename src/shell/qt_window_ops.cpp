#include "shell/qt_window_ops.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>

namespace plumora::shell {

namespace {

int physicalPixels(int logical, double scale) {
  return static_cast<int>(std::lround(logical * scale));
}

platform::Monitor::Rect physical(const QRect& logical, double scale) {
  return {physicalPixels(logical.x(), scale), physicalPixels(logical.y(), scale),
          physicalPixels(logical.width(), scale), physicalPixels(logical.height(), scale)};
}

// A screen as the placement reads it: lengths in physical pixels, the work area being
// what the desktop's panels leave free.
platform::Monitor monitorOf(const QScreen& screen) {
  const double scale = screen.devicePixelRatio();
  platform::Monitor monitor;
  if (!screen.name().isEmpty()) monitor.name = screen.name().toStdString();
  monitor.scaleFactor = scale;
  monitor.frame = physical(screen.geometry(), scale);
  monitor.workArea = physical(screen.availableGeometry(), scale);
  return monitor;
}

// Runs `change` on a window without giving it the focus, should it map the window: on
// X11 it then tells the window manager that no user action asked for it.
template <typename Change>
void withoutActivating(AppWindow& window, Change change) {
  const bool before = window.testAttribute(Qt::WA_ShowWithoutActivating);
  window.setAttribute(Qt::WA_ShowWithoutActivating, true);
  change();
  window.setAttribute(Qt::WA_ShowWithoutActivating, before);
}

// Fullscreen covers the screen a window is on: the window's screen follows the place
// it was just moved to before the window manager has answered the move.
void followScreenOfGeometry(AppWindow& window) {
  QWindow* handle = window.windowHandle();
  QScreen* target = QGuiApplication::screenAt(window.geometry().center());
  if (handle && target && handle->screen() != target) handle->setScreen(target);
}

}  // namespace

AppWindow* QtWindowOps::find(std::string_view label) const {
  for (const auto& window : windows_) {
    if (window && !window->closed() && window->label() == label) return window;
  }
  return nullptr;
}

std::vector<std::string> QtWindowOps::listWindows() {
  std::vector<std::string> labels;
  for (const auto& window : windows_) {
    if (window && !window->closed()) labels.push_back(window->label());
  }
  return labels;
}

bool QtWindowOps::show(std::string_view label) {
  AppWindow* window = find(label);
  if (!window) return false;
  withoutActivating(*window, [window] {
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
  });
  return true;
}

bool QtWindowOps::focus(std::string_view label) {
  AppWindow* window = find(label);
  if (!window) return false;
  window->raise();
  window->activateWindow();
  return true;
}

std::optional<bool> QtWindowOps::isFullscreen(std::string_view label) {
  AppWindow* window = find(label);
  if (!window) return std::nullopt;
  return window->isFullScreen();
}

// Through the window state rather than showFullScreen(), which also activates the window.
bool QtWindowOps::setFullscreen(std::string_view label, bool fullscreen) {
  AppWindow* window = find(label);
  if (!window) return false;
  withoutActivating(*window, [window, fullscreen] {
    const Qt::WindowStates state = window->windowState() & ~Qt::WindowMinimized;
    if (fullscreen) {
      followScreenOfGeometry(*window);
      window->setWindowState(state | Qt::WindowFullScreen);
    } else {
      window->setWindowState(state & ~Qt::WindowFullScreen);
    }
    window->setVisible(true);
  });
  return true;
}

bool QtWindowOps::setPosition(std::string_view label, int x, int y) {
  AppWindow* window = find(label);
  if (!window) return false;
  window->move(x, y);
  return true;
}

bool QtWindowOps::setSize(std::string_view label, int width, int height) {
  AppWindow* window = find(label);
  if (!window) return false;
  window->resize(width, height);
  return true;
}

std::optional<std::vector<platform::Monitor>> QtWindowOps::availableMonitors() {
  std::vector<platform::Monitor> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) monitors.push_back(monitorOf(*screen));
  return monitors;
}

std::optional<platform::Monitor> QtWindowOps::currentMonitor(std::string_view label) {
  AppWindow* window = find(label);
  if (!window || !window->screen()) return std::nullopt;
  return monitorOf(*window->screen());
}

}  // namespace plumora::shell
