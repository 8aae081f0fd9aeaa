#pragma once

#include <optional>
#include <string>

#include "domain/records.h"

namespace plumora::display {

// Local "HH:MM:SS" on a 24-hour clock; "--:--:--" for no value.
std::string formatClockSeconds(std::optional<domain::Millis> instant);

}  // namespace plumora::display
