#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace plumora::cli {

// Exit status for bad input: unknown flags, unreadable JSON, values out of range.
inline constexpr int kBadInput = 2;

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string name;
  std::string usage;  // one line, shown by `plumora-cli help`
  std::function<int(const std::vector<std::string>& args, Streams streams)> run;
};

// Each command file registers itself once with a namespace-scope initialiser.
bool registerCommand(Command command);
const std::vector<Command>& commands();

}  // namespace plumora::cli
