/*
 * Implements the simulate command. It reads the participant count, court list, round count and
 * seed from the flags into a SimulationSetup, runs the load simulation on it, and prints the
 * report either as one JSON line or as the person-readable summary. While the simulation runs,
 * each progress call redraws a bar on standard error, but only when that stream is a terminal, and
 * the bar is cleared before the report is written. participantCount and courtNumbers throw
 * BadInput before the simulation starts. The command registers itself while the program's static
 * objects are initialised.
 */
#include <charconv>
#include <limits>
#include <set>

#include "cli/args.h"
#include "cli/command.h"
#include "cli/command_input.h"
#include "cli/progress_bar.h"
#include "cli/simulation_summary.h"
#include "domain/records.h"
#include "matching/load_simulation.h"
#include "matching/simulation_codec.h"
#include "platform/monotonic_clock.h"

namespace plumora::cli {
namespace {

// Upper bound for --rounds; the lower bound is 1.
constexpr std::int64_t kMostRounds = 1000;
// Courts used when --courts is absent.
const std::vector<int> kExampleCourts{1, 2, 3, 4};

// The count as the simulator screen takes it: any number, rounded.
int participantCount(const Args& flags) {
  const auto text = flags.value("participants");
  if (!text) throw BadInput("--participants is required");
  double typed = 0;
  const char* end = text->data() + text->size();
  // std::from_chars neither skips leading spaces nor accepts a leading '+', so " 12" and "+12" are
  // rejected; stop != end rejects trailing text such as "12x".
  const auto [stop, failure] = std::from_chars(text->data(), end, typed);
  if (text->empty() || failure != std::errc() || stop != end) {
    throw BadInput("--participants must be a number, got: " + *text);
  }
  // A count the simulator does not accept comes back empty and is reported with the simulator's
  // own message.
  const auto count = matching::simulationParticipantCount(typed);
  if (!count) throw BadInput(matching::participantCountMessage());
  return *count;
}

std::vector<int> courtNumbers(const Args& flags) {
  const auto text = flags.value("courts");
  if (!text) return kExampleCourts;
  std::vector<int> numbers;
  std::set<int> seen;
  std::size_t from = 0;
  // The bound is <= so the piece after the last comma is read too. For "1,3": from=0 reads "1"
  // (comma at 1); from=2 finds no comma, so comma becomes 3 and "3" is read; from=4 ends the loop.
  // A leading, trailing or doubled comma, or an empty value, yields an empty piece that also goes
  // to parseInteger.
  while (from <= text->size()) {
    const std::size_t comma = std::min(text->find(',', from), text->size());
    const auto number = parseInteger(text->substr(from, comma - from));
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max()) {
      throw BadInput("--courts must list positive whole court numbers separated by commas, got: " +
                     *text);
    }
    // Repeats are refused, and the numbers keep the order they were typed in.
    if (!seen.insert(static_cast<int>(*number)).second) {
      throw BadInput("--courts names court " + std::to_string(*number) + " twice");
    }
    numbers.push_back(static_cast<int>(*number));
    from = comma + 1;
  }
  // The count limit is checked only after every piece has parsed, so a malformed or repeated
  // number is reported first.
  if (numbers.size() > static_cast<std::size_t>(domain::kMaxCourts)) {
    throw BadInput("--courts may list at most " + std::to_string(domain::kMaxCourts) + " courts");
  }
  return numbers;
}

int runSimulate(const std::vector<std::string>& args, Streams io) {
  const Args flags(args, {"participants", "courts", "rounds", "seed"}, {"json"});
  matching::SimulationSetup setup;
  setup.participantCount = participantCount(flags);
  setup.courtNumbers = courtNumbers(flags);
  setup.rounds = static_cast<int>(
      flags.integer("rounds", 1, kMostRounds).value_or(matching::kDefaultSimulationRounds));
  // Any 64-bit value is accepted. Without --seed the wall clock in milliseconds is used, and the
  // summary prints the seed so it can be passed back with --seed.
  setup.seed = flags
                   .integer("seed", std::numeric_limits<std::int64_t>::min(),
                            std::numeric_limits<std::int64_t>::max())
                   .value_or(wallClockMs());
  matching::SimulationProgress progress;
  // The lambda holds io by reference and is called only during runLoadSimulation below. A
  // redirected standard error gets no carriage-return frames.
  if (io.errIsTerminal) {
    progress = [&io](int done, int total) { io.err << progressFrame(done, total) << std::flush; };
  }
  const auto report = matching::runLoadSimulation(setup, platform::monotonicMs, progress);
  // Erases the last frame so the report does not start on the bar's line.
  if (io.errIsTerminal) io.err << kClearProgress << std::flush;
  if (flags.has("json")) {
    io.out << matching::toJson(report).dump() << "\n";
  } else {
    io.out << simulationSummary(report, setup.seed, setup.courtNumbers);
  }
  // Success is always 0 here; failures leave as exceptions.
  return 0;
}

// Initialising this namespace-scope bool runs registerCommand during static initialisation; the
// value itself is not read here.
const bool simulateRegistered = registerCommand(
    Command{"simulate",
            "simulate --participants N [--courts 1,2,3,4] [--rounds 50] [--seed S] [--json]   "
            "runs the load simulation on N virtual participants (4 to 400)",
            runSimulate});

}  // namespace
}  // namespace plumora::cli
