#include "domain/ids.h"

#include <cmath>

namespace plumora::domain {
namespace {

// A double has 52 fraction bits, so eleven base-36 digits carry all of it.
constexpr int kAllFractionDigits = 11;

}  // namespace

std::string base36Fraction(double fraction, int maxDigits) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string text;
  double rest = fraction - std::floor(fraction);
  while (rest > 0 && static_cast<int>(text.size()) < maxDigits) {
    rest *= 36;
    const double digit = std::floor(rest);
    text.push_back(kDigits[static_cast<int>(digit) % 36]);
    rest -= digit;
  }
  return text;
}

std::string makeId(std::string_view prefix, Millis nowMs, platform::Random& random) {
  std::string id(prefix);
  id += '-';
  id += std::to_string(nowMs);
  id += '-';
  id += base36Fraction(random.next(), 6);
  return id;
}

std::string makeRegistrationId(Millis nowMs, platform::Random& random) {
  return std::to_string(nowMs) + "-" + base36Fraction(random.next(), kAllFractionDigits);
}

std::string gameIdForCourt(std::string_view roundId, int courtNumber) {
  return std::string(roundId) + "-court-" + std::to_string(courtNumber);
}

}  // namespace plumora::domain
