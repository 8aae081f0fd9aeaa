/*
 * Converts between optional numbers and the text of number boxes. numberText gives empty text for
 * no value or a non-finite one. numberFromText trims the text, allows one leading plus, and
 * rejects trailing characters and non-finite results.
 */
#include "screens/number_text.h"

#include <charconv>
#include <cmath>

#include "domain/number_list.h"
#include "domain/text.h"

namespace plumora::screens {

std::string numberText(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return {};
  return domain::numberText(*value);
}

std::optional<double> numberFromText(const std::string& text) {
  const std::string number = domain::trimmed(text);
  if (number.empty()) return std::nullopt;
  double value = 0;
  const char* first = number.data();
  // std::from_chars does not accept a leading '+', so one is skipped: "+5" reads as 5.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace plumora::screens
