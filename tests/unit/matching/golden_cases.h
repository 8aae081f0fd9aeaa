#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matching/load_simulation.h"
#include "matching/matching_request.h"

// The fixed cases of the golden tests: requests of every shape the court search
// meets (tiny to 400 players, 0 to 20 courts, long histories, ties, fractional and
// extreme priorities, blocking previous groups and fours) and seeded simulations.
// Each case is made from its number alone, so the cases never change unless this
// file does; the golden file keeps a digest of every request to tell.
namespace plumora::testing {

inline constexpr int kGoldenMatchCases = 320;

struct GoldenMatchCase {
  int number = 0;
  std::int64_t seed = 0;  // as given to `plumora-cli match --seed`
  std::string label;      // what the case holds, for a reader of the golden file
  matching::MatchingRequest request;
};

GoldenMatchCase goldenMatchCase(int number);

struct GoldenSimulationCase {
  int number = 0;
  matching::SimulationSetup setup;
};

std::vector<GoldenSimulationCase> goldenSimulationCases();

// The flags of `plumora-cli simulate` for the case, without --json.
std::string simulateArgs(const GoldenSimulationCase& c);

// FNV-1a, 64 bits, as 16 hex digits.
std::string digestOf(const std::string& text);

}  // namespace plumora::testing
