/*
 * Registers the fill command. It takes no flags, reads one JSON fill request from standard input
 * and prints the answer as one JSON line.
 */
#include "cli/args.h"
#include "cli/command.h"
#include "cli/command_input.h"
#include "matching/fill_request.h"
#include "platform/random.h"

namespace plumora::cli {
namespace {

int runFill(const std::vector<std::string>& args, Streams io) {
  const Args flags(args, {});
  const auto json = readJsonInput(io.in);
  // Only a court settings record without a session id draws: its stand-in id.
  platform::Mulberry32 random(1);
  std::string error;
  // The request is read against the current wall-clock time, and a parse failure fills error for
  // the message.
  const auto request = matching::fillRequestFromJson(json, wallClockMs(), random, &error);
  if (!request) throw BadInput("bad request: " + error);
  io.out << matching::fillAnswerToJson(matching::fillFromRequest(*request), *request).dump()
         << "\n";
  return 0;
}

// Initialising this namespace-scope constant registers the command before main runs.
const bool fillRegistered = registerCommand(
    Command{"fill",
            "fill < request.json   recommends players for the empty slots of one game of a "
            "stored evening (null: nobody fits)",
            runFill});

}  // namespace
}  // namespace plumora::cli
