#include <chrono>
#include <iterator>

#include "cli/args.h"
#include "cli/command.h"
#include "domain/json_codec.h"
#include "matching/fill_request.h"
#include "platform/random.h"

namespace plumora::cli {
namespace {

domain::Millis wallClockNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int runFill(const std::vector<std::string>& args, Streams io) {
  const Args flags(args, {});
  const std::string input{std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
  const auto json = domain::parseJson(input);
  if (!json) throw BadInput("standard input is not one JSON value");
  // Only a court settings record without a session id draws: its stand-in id.
  platform::Mulberry32 random(1);
  std::string error;
  const auto request = matching::fillRequestFromJson(*json, wallClockNow(), random, &error);
  if (!request) throw BadInput("bad request: " + error);
  io.out << matching::fillAnswerToJson(matching::fillFromRequest(*request), *request).dump()
         << "\n";
  return 0;
}

const bool registered = registerCommand(
    Command{"fill",
            "fill < request.json   recommends players for the empty slots of one game of a "
            "stored evening (null: nobody fits)",
            runFill});

}  // namespace
}  // namespace plumora::cli
