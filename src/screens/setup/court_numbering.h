#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plumora::screens {

// How the wizard's second step is filled in.
enum class NumberingMode { Range, Custom };

// Why the typed court numbers cannot be used.
enum class NumberingRefusalKind {
  // Range: start and end are not whole numbers with 1 <= start <= end.
  BadRange,
  // A typed piece is not all digits, or is below 1.
  NotACourtNumber,
  // A number is typed twice.
  Repeated,
  // There are not as many numbers as courts.
  CountMismatch,
};

struct NumberingRefusal {
  NumberingRefusalKind kind;
  int count = 0;           // the court count, for CountMismatch
  std::size_t amount = 0;  // how many numbers were given, for CountMismatch

  bool operator==(const NumberingRefusal&) const = default;
};

// The pieces of a typed list: split at every run of commas, periods and white space,
// empty pieces dropped.
std::vector<std::string> courtNumberPieces(std::string_view text);

// The court numbers for `count` courts: start..end for a range, the typed order for a
// list; or why not.
std::variant<std::vector<int>, NumberingRefusal> rangeCourtNumbers(std::optional<double> start,
                                                                   std::optional<double> end,
                                                                   int count);
std::variant<std::vector<int>, NumberingRefusal> customCourtNumbers(std::string_view text,
                                                                    int count);

// Whether a list of numbers reads as a range (each the first plus its position).
bool isConsecutive(const std::vector<int>& numbers);

}  // namespace plumora::screens
