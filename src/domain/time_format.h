#pragma once

#include <optional>
#include <string>

#include "domain/records.h"

namespace plumora::domain {

// Local "HH:MM" on a 24-hour clock; "--:--" for no value and for 0.
std::string formatClock(std::optional<Millis> instant);
// Local "HH:MM:SS" on a 24-hour clock; "--:--:--" for no value.
std::string formatClockSeconds(std::optional<Millis> instant);
// "mm:ss", or "hh:mm:ss" from one hour on; negative durations read 00:00.
std::string formatElapsed(Millis durationMs);
// The same local year, month and day.
bool sameCalendarDay(Millis first, Millis second);
// Elapsed time of a current game at `now`: 0 before it started.
Millis elapsedOf(const CourtMatch& game, Millis now);

}  // namespace plumora::domain
