/*
 * Turns clock times, dates and game durations into text, all in the machine's local time zone
 * through localtime_r. Missing or implausible values show as dash placeholders instead of numbers.
 * durationBetween guards the subtraction behind every elapsed time.
 */
#include "domain/time_format.h"

#include <cstdio>
#include <ctime>

namespace plumora::domain {
namespace {

std::tm localTime(Millis instant) {
  // Floor division keeps instants before 1970 on the right second.
  Millis seconds = instant / 1000;
  // For -1500 ms the quotient is -1 with a remainder of -500, so seconds becomes -2.
  if (instant % 1000 < 0) --seconds;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

// No game lasts 1000 hours; such a duration comes from broken stored times, and its
// text would not fit where elapsed times are shown.
constexpr Millis kUnrealDurationMs = 1000LL * 3'600'000;

std::string twoDigits(long long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", value);
  return text;
}

}  // namespace

std::string formatClock(std::optional<Millis> instant) {
  // Here 0 also counts as no time, unlike in formatClockSeconds.
  if (!instant || *instant == 0) return "--:--";
  const std::tm parts = localTime(*instant);
  return twoDigits(parts.tm_hour) + ":" + twoDigits(parts.tm_min);
}

std::string formatClockSeconds(std::optional<Millis> instant) {
  if (!instant) return "--:--:--";
  const std::tm parts = localTime(*instant);
  return twoDigits(parts.tm_hour) + ":" + twoDigits(parts.tm_min) + ":" + twoDigits(parts.tm_sec);
}

std::string formatElapsed(std::optional<Millis> durationMs) {
  // Missing durations and those of 1000 hours or more show as dashes.
  if (!durationMs || *durationMs >= kUnrealDurationMs) return "--:--";
  // Negative durations show as 00:00, and partial seconds are dropped.
  const long long total = *durationMs > 0 ? *durationMs / 1000 : 0;
  const long long hours = total / 3600;
  const long long minutes = (total % 3600) / 60;
  const long long seconds = total % 60;
  std::string text = twoDigits(minutes) + ":" + twoDigits(seconds);
  // Hours appear only when there is at least one: 3,725,000 ms gives 01:02:05 and 65,000 ms gives
  // 01:05.
  return hours > 0 ? twoDigits(hours) + ":" + text : text;
}

std::string localDateText(Millis instant) {
  const std::tm parts = localTime(instant);
  char text[32];
  // std::tm counts years from 1900 and months from 0, hence the offsets.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday);
  return text;
}

bool sameCalendarDay(Millis first, Millis second) {
  const std::tm a = localTime(first);
  const std::tm b = localTime(second);
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
}

std::optional<Millis> durationBetween(Millis from, Millis to) {
  Millis difference = 0;
  // A difference that overflows 64 bits gives no duration.
  if (__builtin_sub_overflow(to, from, &difference)) return std::nullopt;
  return difference;
}

std::optional<Millis> elapsedOf(const CourtMatch& game, Millis now) {
  return elapsedOf(game.startedAt, game.endedAt, now);
}

std::optional<Millis> elapsedOf(std::optional<Millis> startedAt, std::optional<Millis> endedAt,
                                Millis now) {
  // A game that has not started has lasted 0, and a game still running is measured up to `now`.
  if (!startedAt) return 0;
  return durationBetween(*startedAt, endedAt.value_or(now));
}

}  // namespace plumora::domain
