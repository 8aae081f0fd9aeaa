/*
 * Parses a flat argument list into value flags and switches, checked against the names each
 * command declares. It reads values back as strings or as range-checked integers, and every
 * rejection is a BadInput.
 */
#include "cli/args.h"

#include <charconv>

namespace plumora::cli {

Args::Args(const std::vector<std::string>& args, const std::set<std::string>& valueFlags,
           const std::set<std::string>& switches) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Every argument must start with "--", so a bare word is rejected, including a value that has
    // no flag before it.
    if (arg.rfind("--", 0) != 0) throw BadInput("unexpected argument: " + arg);
    const std::string name = arg.substr(2);
    // Switches are checked first, so a name listed in both sets is taken as a switch.
    if (switches.count(name)) {
      switches_.insert(name);
    } else if (valueFlags.count(name)) {
      if (i + 1 >= args.size()) throw BadInput("missing value for --" + name);
      // The next argument is always taken as the value, even if it starts with "--". A repeated
      // flag keeps its last value.
      values_[name] = args[++i];
    } else {
      throw BadInput("unknown flag: " + arg);
    }
  }
}

bool Args::has(const std::string& name) const {
  return switches_.count(name) > 0 || values_.count(name) > 0;
}

std::optional<std::string> Args::value(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::int64_t> Args::integer(const std::string& name, std::int64_t min,
                                          std::int64_t max) const {
  const auto text = value(name);
  if (!text) return std::nullopt;
  // Text that is not a number and a number out of range both throw, with the raw text in the
  // message. An absent flag gives nothing.
  const auto number = parseInteger(*text);
  if (!number || *number < min || *number > max) {
    throw BadInput("--" + name + " must be a whole number from " + std::to_string(min) + " to " +
                   std::to_string(max) + ", got: " + *text);
  }
  return number;
}

std::optional<std::int64_t> parseInteger(const std::string& text) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a leading minus but not a plus or spaces. A stop before the end rejects
  // trailing text such as "12x", and a value beyond int64 reports an error.
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace plumora::cli
