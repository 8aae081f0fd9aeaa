#include "domain/ids.h"

#include <algorithm>
#include <cmath>

namespace plumora::domain {
namespace {

// More digits than the shortest form of any double in [0, 1) has.
constexpr int kAllFractionDigits = 64;

}  // namespace

// The digits a JavaScript engine prints after "0." for fraction.toString(36): the
// shortest run of digits that reads back as the same double, rounded at the end.
std::string base36Fraction(double fraction, int maxDigits) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  double rest = fraction - std::floor(fraction);
  double delta = std::max(0.5 * (std::nextafter(rest, 2.0) - rest), std::nextafter(0.0, 1.0));
  std::string text;
  while (rest >= delta && rest > 0) {
    rest *= 36;
    delta *= 36;
    const int digit = static_cast<int>(rest);
    text.push_back(kDigits[digit]);
    rest -= digit;
    const bool roundsUp = rest > 0.5 || (rest == 0.5 && (digit & 1));
    if (roundsUp && rest + delta > 1) {
      // Carry into the digits already written; a carry past the point leaves none.
      while (!text.empty()) {
        const char last = text.back();
        const int value = last > '9' ? last - 'a' + 10 : last - '0';
        text.pop_back();
        if (value + 1 < 36) {
          text.push_back(kDigits[value + 1]);
          break;
        }
      }
      break;
    }
  }
  if (static_cast<int>(text.size()) > maxDigits) text.resize(maxDigits);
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
