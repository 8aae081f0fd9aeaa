#pragma once

#include <string>
#include <string_view>

#include "domain/records.h"
#include "platform/random.h"

namespace plumora::domain {

// A random fraction written in base 36 after "0.", at most maxDigits characters.
std::string base36Fraction(double fraction, int maxDigits);

// prefix-{time ms}-{up to six base-36 characters}, e.g. "round-1700000000000-k3j9x2".
std::string makeId(std::string_view prefix, Millis nowMs, platform::Random& random);

// The id of a participant registered through the form: no prefix, and every
// base-36 character of the fraction.
std::string makeRegistrationId(Millis nowMs, platform::Random& random);

// The id of a game made for one court of a round: "{roundId}-court-{courtNumber}".
std::string gameIdForCourt(std::string_view roundId, int courtNumber);

}  // namespace plumora::domain
