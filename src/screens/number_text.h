#pragma once

#include <optional>
#include <string>

namespace plumora::screens {

// A number as a page shows it: whole numbers without a decimal point, others in their
// shortest form; empty for none.
std::string numberText(std::optional<double> value);

// A number box's text as a page reads it; none when it holds no finite number.
std::optional<double> numberFromText(const std::string& text);

}  // namespace plumora::screens
