/*
 * Builds one frame of a 30-cell text progress bar. The frame starts with a carriage return, so
 * each frame overwrites the last one on a terminal.
 */
#include "cli/progress_bar.h"

#include <algorithm>

namespace plumora::cli {

namespace {
constexpr int kBarWidth = 30;
}

std::string progressFrame(int done, int total) {
  // Integer division rounds down and the clamp bounds overshoot. For example, 7 of 20 rounds fills
  // 210 / 20 = 10 cells, and a zero total draws an empty bar.
  const int filled = total > 0 ? std::clamp(done * kBarWidth / total, 0, kBarWidth) : 0;
  return "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]  " +
         std::to_string(done) + "/" + std::to_string(total) + " rounds";
}

}  // namespace plumora::cli
