#pragma once

#include <optional>
#include <string_view>

#include "platform/window_ops.h"

namespace plumora::app {

// What a window's root gives its screens of the shell's window operations.

// Shows and then focuses the participant window; does nothing when it is closed.
void openParticipantWindow(platform::WindowOps& windows);
// Sets the opposite of the window's fullscreen state; the new state, or nothing when
// the shell refused.
std::optional<bool> toggleOwnFullscreen(platform::WindowOps& windows, std::string_view label);
std::optional<bool> isOwnFullscreen(platform::WindowOps& windows, std::string_view label);

}  // namespace plumora::app
