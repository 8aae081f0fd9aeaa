/*
 * Copies every byte from 0x20 upward unchanged except DEL, so multi-byte UTF-8 text passes through
 * untouched. Other control bytes become short or hex escapes.
 */
#include "cli/one_line.h"

namespace plumora::cli {

std::string oneLine(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\t') {
      line += "\\t";
    } else {
      line += "\\x";
      // High nibble first, then low; for example byte 0x1b becomes \x1b and DEL becomes \x7f.
      line += kHex[byte >> 4];
      line += kHex[byte & 0xf];
    }
  }
  return line;
}

}  // namespace plumora::cli
