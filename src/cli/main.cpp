/*
 * Entry point. It picks the command named by the first argument, takes the time-limit flag out of
 * the rest and runs the command under that limit. Bad input and other exceptions are reported as
 * one stderr line carrying the command name, with exit status 2 or 1. A run past the limit prints
 * a notice and returns status 3.
 */
#include <unistd.h>

#include <exception>
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/one_line.h"
#include "cli/time_limit.h"

namespace {

using namespace plumora::cli;

// Always returns the bad-input status so callers can return it directly; help ignores it and exits
// with 0.
int usage(std::ostream& stream) {
  stream << "usage: plumora-cli <command> [flags] [--time-limit-ms N]\n";
  for (const auto& command : commands()) stream << "  " << command.usage << "\n";
  stream << "  --time-limit-ms N   stop with status " << kTimeLimitReached
         << " after N ms (default " << kDefaultTimeLimitMs << ", 0 for none)\n";
  return kBadInput;
}

const Command* commandNamed(const std::string& name) {
  for (const auto& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(std::cerr);
  const std::string name = argv[1];
  if (name == "help" || name == "--help") {
    usage(std::cout);
    return 0;
  }
  const Command* command = commandNamed(name);
  if (!command) {
    // The unknown name is escaped so it cannot break the message line.
    std::cerr << "plumora-cli: unknown command: " << oneLine(name) << "\n";
    return usage(std::cerr);
  }
  // Checked once, so the command and the time-limit notice agree on whether a progress bar is
  // being drawn.
  const bool errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  const auto say = [&](const std::string& message) {
    // std::endl flushes each message at once.
    std::cerr << "plumora-cli " << name << ": " << oneLine(message) << std::endl;
  };
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    // The limit is read inside the try, so a BadInput from it is reported like any other bad
    // input.
    const std::int64_t limit = takeTimeLimit(args);
    const Streams streams{std::cin, std::cout, std::cerr, errIsTerminal};
    return runWithinTimeLimit(
        limit, [&] { return command->run(args, streams); },
        [&] {
          if (errIsTerminal) std::cerr << "\n";  // below a progress bar
          say("stopped: the time limit of " + std::to_string(limit) +
              " ms ran out (--time-limit-ms N sets another, 0 for none)");
        },
        kTimeLimitReached);
  } catch (const BadInput& error) {
    say(error.what());
    return kBadInput;
  } catch (const std::exception& error) {
    say(std::string("unexpected failure: ") + error.what());
    return 1;
  }
}
