#pragma once

#include <optional>
#include <string>

#include "domain/records.h"

namespace plumora::domain {

// Local "HH:MM" on a 24-hour clock; "--:--" for no value and for 0.
std::string formatClock(std::optional<Millis> instant);
// Local "HH:MM:SS" on a 24-hour clock; "--:--:--" for no value.
std::string formatClockSeconds(std::optional<Millis> instant);
// "mm:ss", or "hh:mm:ss" from one hour on; negative durations read 00:00. A
// duration that cannot be real (none, or 1000 hours and more) reads "--:--".
std::string formatElapsed(std::optional<Millis> durationMs);
// The local date as "YYYY-MM-DD".
std::string localDateText(Millis instant);
// The same local year, month and day.
bool sameCalendarDay(Millis first, Millis second);
// `to - from`; none when the times are so far apart that no integer holds it.
std::optional<Millis> durationBetween(Millis from, Millis to);
// Elapsed time of a current game at `now`: 0 before it started; none when its stored
// times are too far apart to subtract.
std::optional<Millis> elapsedOf(const CourtMatch& game, Millis now);
std::optional<Millis> elapsedOf(std::optional<Millis> startedAt, std::optional<Millis> endedAt,
                                Millis now);

}  // namespace plumora::domain
