#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace plumora::cli {

// Raised for any flag or value the command does not accept; main turns it into one
// line on standard error and exit status 2.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "--name value" and bare "--switch" flags. Unknown names and missing values throw BadInput.
class Args {
 public:
  Args(const std::vector<std::string>& args, const std::set<std::string>& valueFlags,
       const std::set<std::string>& switches = {});

  bool has(const std::string& name) const;
  std::optional<std::string> value(const std::string& name) const;
  // A decimal integer within [min, max]; throws BadInput otherwise.
  std::optional<std::int64_t> integer(const std::string& name, std::int64_t min,
                                      std::int64_t max) const;

 private:
  std::map<std::string, std::string> values_;
  std::set<std::string> switches_;
};

// Parses a whole decimal integer (optional leading '-'); nothing else is accepted.
std::optional<std::int64_t> parseInteger(const std::string& text);

}  // namespace plumora::cli
