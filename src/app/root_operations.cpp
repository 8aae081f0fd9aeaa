/*
 * Thin helpers over the shell's window operations for a window's root, passing the shell's answers
 * through.
 */
#include "app/root_operations.h"

#include <algorithm>

#include "app/window_role.h"

namespace plumora::app {

void openParticipantWindow(platform::WindowOps& windows) {
  const auto labels = windows.listWindows();
  // Returns without showing anything when no window carries the participant label.
  if (std::find(labels.begin(), labels.end(), kParticipantLabel) == labels.end()) return;
  windows.show(kParticipantLabel);
  windows.focus(kParticipantLabel);
}

std::optional<bool> toggleOwnFullscreen(platform::WindowOps& windows, std::string_view label) {
  const auto current = windows.isFullscreen(label);
  if (!current) return std::nullopt;
  // A refused set gives nothing rather than the intended state.
  if (!windows.setFullscreen(label, !*current)) return std::nullopt;
  return !*current;
}

std::optional<bool> isOwnFullscreen(platform::WindowOps& windows, std::string_view label) {
  return windows.isFullscreen(label);
}

}  // namespace plumora::app
