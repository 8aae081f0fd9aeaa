#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/matching_request.h"
#include "matching/simulation_report.h"
#include "matching/virtual_roster.h"
#include "platform/random.h"

namespace plumora::matching {

inline constexpr int kMinSimulationParticipants = 4;
inline constexpr int kMaxSimulationParticipants = 400;
inline constexpr int kDefaultSimulationRounds = 50;

// The typed participant count rounded to a whole number; none outside 4 to 400.
std::optional<int> simulationParticipantCount(double typed);

// "참가 인원은 4명부터 400명까지 입력해 주세요."
std::string participantCountMessage();

struct SimulationSetup {
  int participantCount = 0;  // 4 to 400
  std::vector<int> courtNumbers;
  int rounds = kDefaultSimulationRounds;
  std::int64_t seed = 0;
};

// Milliseconds on a monotonic clock; the caller decides which.
using ElapsedClock = std::function<double()>;
// Rounds done, rounds requested.
using SimulationProgress = std::function<void(int, int)>;

// A run of automatic matching rounds on a virtual roster, one round at a time so
// that a screen can draw its progress between rounds. One seed makes two
// generators: one for the roster, one for every search of the run.
class LoadSimulation {
 public:
  // Throws std::invalid_argument for a participant count outside 4 to 400.
  LoadSimulation(SimulationSetup setup, ElapsedClock clock);

  bool finished() const;
  int completedRounds() const { return completedRounds_; }
  int requestedRounds() const { return setup_.rounds; }

  // Matches, checks and counts the next round; does nothing once finished. A round
  // whose search is stopped half-way counts nothing; a stopped run is not continued.
  void runRound(std::stop_token stop = {});

  SimulationReport report() const;

 private:
  std::vector<domain::CourtMatch> gamesOf(const MatchingResult& result, int round) const;
  void count(const std::vector<domain::CourtMatch>& games);
  void stopAt(int round);

  SimulationSetup setup_;
  ElapsedClock clock_;
  double startedAt_ = 0;
  std::optional<double> finishedAt_;
  platform::Mulberry32 searchRandom_;
  std::vector<VirtualParticipant> roster_;
  std::vector<domain::CourtMatch> history_;
  std::vector<std::vector<std::string>> previousGroups_;
  std::vector<SimulationIssue> issues_;
  std::optional<std::string> stoppedReason_;
  int completedRounds_ = 0;
  double slowestRoundMs_ = 0;
};

// Runs every round and reports progress after each. Once `stop` is raised the run
// ends within the round under way, and the report holds the rounds done until then.
SimulationReport runLoadSimulation(const SimulationSetup& setup, const ElapsedClock& clock,
                                   const SimulationProgress& progress = {},
                                   std::stop_token stop = {});

}  // namespace plumora::matching
