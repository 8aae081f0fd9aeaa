/*
 * Registers the inspect command. It requires a non-empty --db path and prints the database report
 * as one JSON line.
 */
#include <ostream>

#include "cli/args.h"
#include "cli/command.h"
#include "persistence/database_inspection.h"

namespace plumora::cli {
namespace {

int runInspect(const std::vector<std::string>& args, Streams streams) {
  const Args parsed(args, {"db"});
  const auto path = parsed.value("db");
  if (!path) throw BadInput("--db PATH is required");
  if (path->empty()) throw BadInput("--db must name a database file");
  const auto report = persistence::inspectDatabase(*path);
  // A failed inspection becomes BadInput, so an unreadable file exits with status 2.
  if (!report.ok()) throw BadInput(report.error());
  // Indent -1 keeps the output on one line, and invalid UTF-8 in stored text is replaced instead
  // of making dump throw.
  streams.out << report.value().dump(-1, ' ', false,
                                     nlohmann::ordered_json::error_handler_t::replace)
              << "\n";
  return 0;
}

const bool inspectRegistered = registerCommand(Command{
    "inspect", "inspect --db PATH    print what a PLUMORA database holds (read-only)", runInspect});

}  // namespace
}  // namespace plumora::cli
