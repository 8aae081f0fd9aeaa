/*
 * Registers the match command. An optional --seed picks a repeatable random source, standard input
 * holds one matching request, and the court search's result is printed as one JSON line.
 */
#include <cstdint>
#include <limits>
#include <memory>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/command_input.h"
#include "matching/auto_match.h"
#include "matching/matching_codec.h"
#include "platform/random.h"

namespace plumora::cli {
namespace {

std::unique_ptr<platform::Random> randomSource(const std::optional<std::int64_t>& seed) {
  // Any 64-bit seed is cast to 32 bits, so seeds that differ only above bit 31 give the same
  // sequence; for example 4294967297 acts as 1.
  if (seed) return std::make_unique<platform::Mulberry32>(static_cast<std::uint32_t>(*seed));
  // Without a seed, a CounterRandom is used instead.
  return std::make_unique<platform::CounterRandom>();
}

int runMatch(const std::vector<std::string>& args, Streams io) {
  const Args flags(args, {"seed"});
  // The whole int64 range is allowed, so only text that is not a whole number is refused.
  const auto seed = flags.integer("seed", std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max());
  // Flags are checked before standard input is read, so a bad seed fails without consuming the
  // input.
  const auto json = readJsonInput(io.in);
  std::string error;
  const auto request = matching::matchingRequestFromJson(json, &error);
  if (!request) throw BadInput("bad request: " + error);
  const auto random = randomSource(seed);
  io.out << matching::toJson(matching::autoMatch(*request, *random)).dump() << "\n";
  return 0;
}

const bool matchRegistered =
    registerCommand(Command{"match",
                            "match [--seed N] < request.json   runs the court search on one "
                            "MatchingRequest and prints the MatchingResult (null: no games)",
                            runMatch});

}  // namespace
}  // namespace plumora::cli
