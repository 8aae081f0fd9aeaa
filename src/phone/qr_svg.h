#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plumora::phone {

// The text as a QR code (error correction M) in an SVG of its own: one path of dark
// modules on white, with the four-module quiet zone, scaled by the viewer. None when
// the text is too long for a QR code.
std::optional<std::string> qrSvg(std::string_view text, std::string_view label);

}  // namespace plumora::phone
