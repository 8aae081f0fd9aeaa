#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plumora::persistence::testing {

// The changes the kill test's child makes, numbered by serial: change n writes (or, one
// time in seven, removes) key n % 4, and the text it writes depends on n alone, so
// the test can tell which change a row holds and whether it holds all of it. The
// texts are those of a club's evening; the game history, like the real one, changes at
// its end (its serial is its last entry).
inline constexpr std::array<std::string_view, 4> kChangedKeys = {
    "plumora-players-v1", "plumora-current-match-v1", "plumora-game-history-v1",
    "plumora-raffle-winners-v1"};

inline std::string_view changedKey(std::int64_t serial) {
  return kChangedKeys[static_cast<std::size_t>(serial % 4)];
}

inline bool changeRemoves(std::int64_t serial) { return serial % 7 == 3; }

inline std::string changedText(std::int64_t serial) {
  const std::string mark = "{\"serial\":" + std::to_string(serial) + "}]";
  if (changedKey(serial) != "plumora-game-history-v1") {
    return "[\"" + std::string(8'000 + serial % 97 * 100, 'x') + "\"," + mark;
  }
  // About 60 KB, a few games longer or shorter from one change to the next.
  std::string text = "[";
  const std::string game = "{\"game\":\"" + std::string(1'000, 'g') + "\"},";
  for (std::int64_t n = 0; n < 50 + serial % 13; ++n) text += game;
  return text + mark;
}

// The serial a text written by changedText carries.
inline std::optional<std::int64_t> serialOf(std::string_view text) {
  constexpr std::string_view kMark = "{\"serial\":";
  const auto at = text.rfind(kMark);
  if (at == std::string_view::npos || !text.ends_with("}]")) return std::nullopt;
  std::int64_t serial = 0;
  const auto digits = text.substr(at + kMark.size(), text.size() - 2 - at - kMark.size());
  if (digits.empty()) return std::nullopt;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    serial = serial * 10 + (digit - '0');
  }
  return serial;
}

}  // namespace plumora::persistence::testing
