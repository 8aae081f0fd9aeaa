// The court search and the simulator must keep giving, byte for byte, the answers
// recorded in golden/: a seed reproduces a run wherever and however fast it is
// computed. The cases come from golden_cases.cpp; the files hold each case's
// request digest and the exact output of `plumora-cli match --seed` (or of
// `simulate --json` without its two timing members).
//
// To record the files anew, after a change that is meant to change results, run
// the tests with PLUMORA_RECORD_GOLDEN=1: they write the files from the real
// plumora-cli instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "cli_run.h"
#include "domain/json_codec.h"
#include "golden_cases.h"
#include "matching/auto_match.h"
#include "matching/matching_codec.h"
#include "matching/simulation_codec.h"
#include "platform/random.h"

namespace plumora::testing {
namespace {

const std::string kMatchFile = std::string(PLUMORA_GOLDEN_DIR) + "/match-results.txt";
const std::string kSimulationFile = std::string(PLUMORA_GOLDEN_DIR) + "/simulation-reports.txt";
// Every so many cases also go through the program itself, not only its library.
constexpr int kThroughTheProgramEvery = 16;
constexpr int kMostReportedDifferences = 5;

bool recording() { return std::getenv("PLUMORA_RECORD_GOLDEN") != nullptr; }

struct Recorded {
  std::string header;
  std::string output;
};

// A golden file: pairs of lines, a header starting "case N " and the output;
// lines starting with "#" are notes.
std::map<int, Recorded> readGolden(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::map<int, Recorded> cases;
  std::string header;
  std::string output;
  while (std::getline(file, header)) {
    if (header.empty() || header[0] == '#') continue;
    if (!std::getline(file, output)) break;
    cases[std::stoi(header.substr(header.find(' ') + 1))] = Recorded{header, output};
  }
  return cases;
}

std::string matchHeader(const GoldenMatchCase& c, const std::string& requestText) {
  return "case " + std::to_string(c.number) + " · seed " + std::to_string(c.seed) + " · request " +
         digestOf(requestText) + " · " + c.label;
}

// What `plumora-cli match --seed` prints, computed the way the program does.
std::string matchOutput(const std::string& requestText, std::int64_t seed) {
  const auto request = matching::matchingRequestFromJson(*domain::parseJson(requestText));
  platform::Mulberry32 random(static_cast<std::uint32_t>(seed));
  return matching::toJson(matching::autoMatch(*request, random)).dump();
}

std::string withoutTimings(domain::Json report) {
  report.erase("elapsedMs");
  report.erase("slowestRoundMs");
  return report.dump();
}

std::string simulationOutput(const matching::SimulationSetup& setup) {
  double now = 0;
  const auto report = matching::runLoadSimulation(setup, [&now] { return now += 1; });
  return withoutTimings(matching::toJson(report));
}

// The outputs are compared, not the time they take: on a loaded machine the sanitized
// program can need more than the default time limit of a command.
std::string programOutput(const std::string& args, const std::string& input = "") {
  const CliRun run = runCli(args + " --time-limit-ms 0", input);
  EXPECT_EQ(run.status, 0) << args << ": " << run.err;
  std::string out = run.out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

void record(const std::string& path, const std::string& note,
            const std::vector<std::pair<std::string, std::string>>& cases) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << note;
  for (const auto& [header, output] : cases) file << header << "\n" << output << "\n";
  ASSERT_TRUE(file.good()) << path;
}

// Collects differences and reports the first few in full.
class Differences {
 public:
  void add(const std::string& header, const std::string& what) {
    if (++count_ <= kMostReportedDifferences) ADD_FAILURE() << header << "\n" << what;
  }
  ~Differences() { EXPECT_EQ(count_, 0) << "cases that differ from the golden file"; }

 private:
  int count_ = 0;
};

std::string simulationHeader(const GoldenSimulationCase& c) {
  return "case " + std::to_string(c.number) + " · " + simulateArgs(c);
}

TEST(Golden, RecordsTheFilesFromThePlumoraCliWhenAsked) {
  if (!recording()) GTEST_SKIP() << "PLUMORA_RECORD_GOLDEN is not set";
  std::vector<std::pair<std::string, std::string>> matches;
  for (int n = 1; n <= kGoldenMatchCases; ++n) {
    const auto c = goldenMatchCase(n);
    const std::string text = matching::toJson(c.request).dump();
    matches.emplace_back(matchHeader(c, text),
                         programOutput("match --seed " + std::to_string(c.seed), text));
  }
  record(kMatchFile,
         "# Outputs of `plumora-cli match --seed SEED` for the requests of golden_cases.cpp.\n",
         matches);
  std::vector<std::pair<std::string, std::string>> simulations;
  for (const auto& c : goldenSimulationCases()) {
    const auto json = domain::parseJson(programOutput(simulateArgs(c) + " --json"));
    ASSERT_TRUE(json) << simulateArgs(c);
    simulations.emplace_back(simulationHeader(c), withoutTimings(*json));
  }
  record(kSimulationFile,
         "# Reports of `plumora-cli simulate ... --json` without elapsedMs and slowestRoundMs.\n",
         simulations);
}

// The cases are checked in a few shares, each a test of its own, so that the
// heaviest need not run one after the other.
constexpr int kShares = 4;

class GoldenShare : public ::testing::TestWithParam<int> {
 protected:
  bool mine(int number) const { return (number - 1) % kShares == GetParam(); }
};

using GoldenMatch = GoldenShare;
using GoldenSimulation = GoldenShare;

TEST_P(GoldenMatch, OutputsStayByteForByteTheRecordedOnes) {
  if (recording()) GTEST_SKIP() << "recording";
  const auto golden = readGolden(kMatchFile);
  ASSERT_EQ(golden.size(), static_cast<std::size_t>(kGoldenMatchCases)) << kMatchFile;
  Differences differences;
  for (int n = 1; n <= kGoldenMatchCases; ++n) {
    if (!mine(n)) continue;
    const auto c = goldenMatchCase(n);
    const std::string text = matching::toJson(c.request).dump();
    const Recorded& recorded = golden.at(n);
    if (matchHeader(c, text) != recorded.header) {
      differences.add(recorded.header,
                      "the request is no longer the recorded one: " + matchHeader(c, text));
      continue;
    }
    const std::string output = n % kThroughTheProgramEvery == 0
                                   ? programOutput("match --seed " + std::to_string(c.seed), text)
                                   : matchOutput(text, c.seed);
    if (output != recorded.output) {
      differences.add(recorded.header, "recorded: " + recorded.output + "\ncomputed: " + output);
    }
  }
}

TEST_P(GoldenSimulation, ReportsStayByteForByteTheRecordedOnesApartFromTimings) {
  if (recording()) GTEST_SKIP() << "recording";
  const auto cases = goldenSimulationCases();
  const auto golden = readGolden(kSimulationFile);
  ASSERT_EQ(golden.size(), cases.size()) << kSimulationFile;
  Differences differences;
  for (const auto& c : cases) {
    if (!mine(c.number)) continue;
    const Recorded& recorded = golden.at(c.number);
    if (simulationHeader(c) != recorded.header) {
      differences.add(recorded.header,
                      "the case is no longer the recorded one: " + simulationHeader(c));
      continue;
    }
    std::string output;
    if (c.number % 5 == 0) {
      const auto json = domain::parseJson(programOutput(simulateArgs(c) + " --json"));
      output = json ? withoutTimings(*json) : "(no JSON)";
    } else {
      output = simulationOutput(c.setup);
    }
    if (output != recorded.output) {
      differences.add(recorded.header, "recorded: " + recorded.output + "\ncomputed: " + output);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, GoldenMatch, ::testing::Range(0, kShares));
INSTANTIATE_TEST_SUITE_P(Shares, GoldenSimulation, ::testing::Range(0, kShares));

}  // namespace
}  // namespace plumora::testing
