#pragma once

#include <cstdint>

namespace plumora::screens {

// The match board is brought into view this long after what asked for it, once the
// page holds its new markup.
inline constexpr std::int64_t kBoardScrollDelayMs = 50;
inline constexpr const char* kMatchBoardSelector = "#match-board";

}  // namespace plumora::screens
