/*
 * Formats a millisecond instant as a local time of day, HH:MM:SS, using POSIX localtime_r.
 */
#include "display/clock_text.h"

#include <ctime>

namespace plumora::display {

namespace {

// Expects 0 to 99, which covers every tm_hour, tm_min and tm_sec value.
std::string twoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::string formatClockSeconds(std::optional<domain::Millis> instant) {
  if (!instant) return "--:--:--";
  // Integer division drops the milliseconds, so 1000 ms and 1999 ms give the same second.
  const std::time_t seconds = static_cast<std::time_t>(*instant / 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return twoDigits(parts.tm_hour) + ":" + twoDigits(parts.tm_min) + ":" + twoDigits(parts.tm_sec);
}

}  // namespace plumora::display
