#include "shell/qt_window_ops.h"

#include <QGuiApplication>
#include <QScreen>

namespace plumora::shell {

namespace {

platform::Monitor::Rect physical(const QRect& logical, double scale) {
  return {static_cast<int>(logical.x() * scale), static_cast<int>(logical.y() * scale),
          static_cast<int>(logical.width() * scale), static_cast<int>(logical.height() * scale)};
}

platform::Monitor monitorOf(const QScreen& screen) {
  const double scale = screen.devicePixelRatio();
  platform::Monitor monitor;
  if (!screen.name().isEmpty()) monitor.name = screen.name().toStdString();
  monitor.scaleFactor = scale;
  monitor.frame = physical(screen.geometry(), scale);
  monitor.workArea = physical(screen.availableGeometry(), scale);
  return monitor;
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
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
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

bool QtWindowOps::setFullscreen(std::string_view label, bool fullscreen) {
  AppWindow* window = find(label);
  if (!window) return false;
  if (fullscreen) {
    window->showFullScreen();
  } else {
    window->showNormal();
  }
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

std::vector<platform::Monitor> QtWindowOps::availableMonitors() {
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
