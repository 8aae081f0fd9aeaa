/*
 * Two log sinks: one writes each line to standard error, the other keeps lines in memory under a
 * mutex.
 */
#include "platform/log.h"

#include <cstdio>

namespace plumora::platform {

void StderrLog::write(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  // The line and its newline go out in one write, and the flush shows them at once.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void MemoryLog::write(std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
}

std::vector<std::string> MemoryLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace plumora::platform
