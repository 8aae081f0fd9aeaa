#pragma once

#include <string>
#include <string_view>

namespace plumora::platform {

// Names the calling thread for debuggers and process lists, cut to what the
// platform allows (15 bytes on Linux).
void nameCurrentThread(std::string_view name);

// The calling thread's name as the platform reports it; empty when it cannot tell.
std::string currentThreadName();

}  // namespace plumora::platform
