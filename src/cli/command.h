#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace plumora::cli {

// Exit status for bad input: unknown flags, unreadable JSON, values out of range,
// a database file that cannot be read.
inline constexpr int kBadInput = 2;
// Exit status when the command ran past its time limit.
inline constexpr int kTimeLimitReached = 3;

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Progress is drawn only for a person watching a terminal.
  bool errIsTerminal = false;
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
