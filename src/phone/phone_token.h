#pragma once

#include <string>
#include <string_view>

#include "platform/random.h"

namespace plumora::phone {

// 128 bits from the cryptographic source, as 32 lower-case hexadecimal digits.
std::string newToken(platform::CryptoRandom& crypto);

// Compares in time that depends only on the expected token's length, so that a
// guesser learns nothing from how long a refusal takes.
bool tokenMatches(std::string_view given, std::string_view expected);

}  // namespace plumora::phone
