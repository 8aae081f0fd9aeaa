#pragma once

#include <string>
#include <vector>

namespace plumora::domain {

// Numbers as the product's texts list them (court numbers): "1, 3, 4".
std::string joinedNumbers(const std::vector<int>& numbers);

// A number as a page's script writes it: whole numbers without a decimal point, others
// in their shortest exact form ("2", "1.25"; "NaN", "Infinity").
std::string numberText(double value);

}  // namespace plumora::domain
