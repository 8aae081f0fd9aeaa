#pragma once

#include <string>

namespace plumora::cli {

// One frame of a progress bar on a terminal line, drawn over the previous one:
// "\r[##########----------]  25/50 rounds".
std::string progressFrame(int done, int total);

// Takes the bar off its line once the work is done.
inline constexpr const char* kClearProgress = "\r\x1b[2K";

}  // namespace plumora::cli
