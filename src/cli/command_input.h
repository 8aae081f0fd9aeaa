#pragma once

#include <iosfwd>

#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::cli {

// Milliseconds since the Unix epoch by the system clock.
domain::Millis wallClockMs();

// The whole stream as one JSON value; throws BadInput when it is not one.
domain::Json readJsonInput(std::istream& in);

}  // namespace plumora::cli
