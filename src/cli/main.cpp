#include <exception>
#include <iostream>

#include "cli/args.h"
#include "cli/command.h"

namespace {

int usage(std::ostream& stream) {
  stream << "usage: plumora-cli <command> [flags]\n";
  for (const auto& command : plumora::cli::commands()) stream << "  " << command.usage << "\n";
  return plumora::cli::kBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plumora::cli;
  if (argc < 2) return usage(std::cerr);
  const std::string name = argv[1];
  if (name == "help" || name == "--help") {
    usage(std::cout);
    return 0;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  for (const auto& command : commands()) {
    if (command.name != name) continue;
    try {
      return command.run(args, Streams{std::cin, std::cout, std::cerr});
    } catch (const BadInput& error) {
      std::cerr << "plumora-cli " << name << ": " << error.what() << "\n";
      return kBadInput;
    } catch (const std::exception& error) {
      std::cerr << "plumora-cli " << name << ": unexpected failure: " << error.what() << "\n";
      return 1;
    }
  }
  std::cerr << "plumora-cli: unknown command: " << name << "\n";
  return usage(std::cerr);
}
