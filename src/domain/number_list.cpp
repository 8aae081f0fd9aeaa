/*
 * Formats numbers as text: lists of court numbers joined by ", ", and single doubles in the forms
 * a page's script writes.
 */
#include "domain/number_list.h"

#include <charconv>
#include <cmath>

namespace plumora::domain {

std::string joinedNumbers(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
  }
  return text;
}

std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Whole values under 1e15 print with no point, so 2.0 gives "2"; others use to_chars' shortest
  // exact form, such as "1.25".
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace plumora::domain
