#pragma once

#include <string>
#include <string_view>

namespace plumora::display {

enum class PageMode { Offline, Online };

// The query parameter `mode` decides (offline or online); without it a page served
// from the loopback host is offline and any other online.
PageMode detectMode(std::string_view pageAddress);

// Offline links carry `mode=offline` in their query; online links are left alone.
std::string addModeParam(std::string_view link, PageMode mode);

}  // namespace plumora::display
