#include "domain/json_text.h"

#include <cstdio>

namespace plumora::domain {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at` (a byte of 0x80 or
// more), or 0 when it is malformed (overlong, a surrogate, past U+10FFFF, cut short).
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

void appendEscape(unsigned char c, std::string& out) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    }
  }
}

// Appends the escaped characters of `text`, without quotes; false when it is not
// well-formed UTF-8 (what was appended is then left for the caller to take back).
bool appendStringBody(std::string_view text, std::string& out) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t length = utf8Length(text, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    out.append(text, plain, i - plain);
    appendEscape(c, out);
    plain = ++i;
  }
  out.append(text, plain, std::string_view::npos);
  return true;
}

void appendString(const std::string& text, std::string& out) {
  const std::size_t start = out.size();
  out += '"';
  if (!appendStringBody(text, out)) {
    // Malformed text is written as the library writes it, with replacement characters.
    out.resize(start);
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
}

void append(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        appendString(key, out);
        out += ':';
        append(member, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& entry : value) {
        if (!first) out += ',';
        first = false;
        append(entry, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: appendString(value.get_ref<const std::string&>(), out); return;
    default: out += value.dump(); return;
  }
}

}  // namespace

void appendJsonString(const std::string& text, std::string& out) { appendString(text, out); }

bool appendJsonStringPart(std::string_view text, std::string& out) {
  return appendStringBody(text, out);
}

std::string writeJsonText(const Json& value) {
  std::string out;
  append(value, out);
  return out;
}

}  // namespace plumora::domain
