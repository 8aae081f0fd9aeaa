/*
 * Makes the phone board's secret token from four 32-bit cryptographic draws, and compares a
 * presented token against it by walking every byte of the expected one.
 */
#include "phone/phone_token.h"

#include <cstdint>

namespace plumora::phone {

std::string newToken(platform::CryptoRandom& crypto) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(32);
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = crypto.nextUint32();
    for (int digit = 0; digit < 8; ++digit) {
      // Low nibble first, so each word's eight digits come out least significant first.
      token.push_back(kDigits[bits & 0xfu]);
      bits >>= 4;
    }
  }
  return token;
}

bool tokenMatches(std::string_view given, std::string_view expected) {
  unsigned difference = given.size() == expected.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const unsigned char wanted = static_cast<unsigned char>(expected[i]);
    // Past the end of a shorter given token, bytes count as zero; the length check above has
    // already made the comparison fail.
    const unsigned char got = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
    difference |= static_cast<unsigned>(wanted ^ got);
  }
  return difference == 0 && !expected.empty();
}

}  // namespace plumora::phone
