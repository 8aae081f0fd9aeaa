/*
 * Encodes text as a QR code with libqrencode and writes it as a standalone SVG. A single path
 * draws one unit square per dark module, shifted by the quiet zone, over a white square sized to
 * include that zone.
 */
#include "phone/qr_svg.h"

#include <qrencode.h>

#include <memory>

namespace plumora::phone {
namespace {

constexpr int kQuietZone = 4;

std::string escapedAttribute(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> qrSvg(std::string_view text, std::string_view label) {
  const std::string input(text);
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(input.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) return std::nullopt;
  const int width = code->width;
  const int size = width + 2 * kQuietZone;
  std::string path;
  path.reserve(static_cast<std::size_t>(width) * width * 4);
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Bit 0 of each module byte marks a dark module.
      if ((code->data[y * width + x] & 1) == 0) continue;
      path +=
          "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) + "h1v1h-1z";
    }
  }
  // Example: a 21-module code gives size 29, so the viewBox is "0 0 29 29".
  const std::string viewBox = "0 0 " + std::to_string(size) + " " + std::to_string(size);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + viewBox +
         "\" shape-rendering=\"crispEdges\" role=\"img\" aria-label=\"" + escapedAttribute(label) +
         "\"><rect width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) +
         "\" fill=\"#fff\"/><path fill=\"#17231d\" d=\"" + path + "\"/></svg>";
}

}  // namespace plumora::phone
