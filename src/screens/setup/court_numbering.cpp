/*
 * Turns the court numbers typed in the setup wizard into a list of court numbers, or into a
 * refusal that says why they cannot be used. A range must have whole start and end values from 1
 * up to the largest int, with the end not below the start, and its length must equal the court
 * count. A typed list is cut into pieces at separators; each piece must be all ASCII digits and at
 * least 1, no number may repeat, and the list length must equal the count. isConsecutive tells
 * whether a list can be shown again as a range.
 */
#include "screens/setup/court_numbering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "domain/text.h"

namespace plumora::screens {
namespace {

// A court number no typed list may exceed: larger numbers are not a court's.
constexpr long long kLargestCourtNumber = std::numeric_limits<int>::max();

bool isSeparator(char32_t c) { return c == U',' || c == U'.' || domain::isWhiteSpace(c); }

// Anything but ASCII digits is refused before parsing, so "-3", "2.5" or "+4" fail here. Leading
// zeros pass, so "007" gives 7. All digits of "0" also pass, but the result is 0 and is refused
// below.
std::optional<int> courtNumberOf(const std::string& piece) {
  if (!std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  long long value = 0;
  for (const char c : piece) {
    value = value * 10 + (c - '0');
    // The limit is checked after each digit, so the value stays far inside long long even for a
    // very long run of digits.
    if (value > kLargestCourtNumber) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return static_cast<int>(value);
}

// Refuses NaN, infinities and fractions such as 2.5, so the casts in rangeCourtNumbers always get
// a whole value that fits in an int.
bool isWholeCourtNumber(double value) {
  return std::isfinite(value) && std::trunc(value) == value && value >= 1 &&
         value <= static_cast<double>(kLargestCourtNumber);
}

NumberingRefusal countMismatch(int count, std::size_t amount) {
  return {NumberingRefusalKind::CountMismatch, count, amount};
}

}  // namespace

std::vector<std::string> courtNumberPieces(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  const auto flush = [&] {
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
  };
  // Separators are all single characters; the rest is copied byte by byte.
  std::size_t at = 0;
  // The code point drives the separator test. The bytes copied into a piece are taken from the
  // text at the running byte offset `at`, so multi-byte characters are copied whole.
  for (const char32_t c : domain::codePoints(text)) {
    const std::string character = domain::firstCharacters(text.substr(at), 1);
    at += character.size();
    // Runs of separators flush empty pieces, which are dropped, so "1,, 2" gives {"1", "2"}.
    if (isSeparator(c)) {
      flush();
    } else {
      piece += character;
    }
  }
  flush();
  return pieces;
}

std::variant<std::vector<int>, NumberingRefusal> rangeCourtNumbers(std::optional<double> start,
                                                                   std::optional<double> end,
                                                                   int count) {
  if (!start || !end || !isWholeCourtNumber(*start) || !isWholeCourtNumber(*end) || *end < *start) {
    return NumberingRefusal{NumberingRefusalKind::BadRange};
  }
  const long long first = static_cast<long long>(*start);
  // Both ends are at most the largest int, so this count cannot overflow. For example, start 3 and
  // end 8 give 6, which passes only when count is 6.
  const long long amount = static_cast<long long>(*end) - first + 1;
  if (amount != count) return countMismatch(count, static_cast<std::size_t>(amount));
  std::vector<int> numbers;
  for (long long n = first; n < first + amount; ++n) numbers.push_back(static_cast<int>(n));
  return numbers;
}

std::variant<std::vector<int>, NumberingRefusal> customCourtNumbers(std::string_view text,
                                                                    int count) {
  const auto pieces = courtNumberPieces(text);
  std::vector<int> numbers;
  // The checks run in this order: a bad piece, then a repeat, then the count. So "1,1,x" reports
  // NotACourtNumber. Empty text gives no numbers and is refused as CountMismatch with amount 0,
  // unless count is 0.
  for (const auto& piece : pieces) {
    const auto number = courtNumberOf(piece);
    if (!number) return NumberingRefusal{NumberingRefusalKind::NotACourtNumber};
    numbers.push_back(*number);
  }
  if (std::set<int>(numbers.begin(), numbers.end()).size() != numbers.size()) {
    return NumberingRefusal{NumberingRefusalKind::Repeated};
  }
  if (numbers.size() != static_cast<std::size_t>(count)) {
    return countMismatch(count, numbers.size());
  }
  return numbers;
}

// Each element must equal the front plus its index, so {4,5,6} passes, {4,6} and {5,4} fail, and
// an empty list passes. The sums use long long so that a front near the largest int cannot
// overflow.
bool isConsecutive(const std::vector<int>& numbers) {
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (static_cast<long long>(numbers[i]) !=
        static_cast<long long>(numbers.front()) + static_cast<long long>(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace plumora::screens
