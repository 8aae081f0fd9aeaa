#pragma once

#include <string>

#include "domain/records.h"

namespace plumora::screens {

// Dates as the Korean locale writes them, in the local time zone.

// Year, long month, day and short weekday: "2023년 11월 15일 (수)".
std::string koreanLongDate(domain::Millis instant);
// Long month, day and short weekday: "11월 15일 (수)".
std::string koreanMonthDay(domain::Millis instant);

}  // namespace plumora::screens
