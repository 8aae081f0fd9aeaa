#include "screens/number_text.h"

#include <charconv>
#include <cmath>

#include "domain/text.h"

namespace plumora::screens {

std::string numberText(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return {};
  if (std::trunc(*value) == *value && std::fabs(*value) < 1e15) {
    return std::to_string(static_cast<long long>(*value));
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
  return std::string(text, end);
}

std::optional<double> numberFromText(const std::string& text) {
  const std::string number = domain::trimmed(text);
  if (number.empty()) return std::nullopt;
  double value = 0;
  const char* first = number.data();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace plumora::screens
