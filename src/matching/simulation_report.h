#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/records.h"
#include "matching/virtual_roster.h"

namespace plumora::matching {

enum class IssueLevel { Error, Warning };

std::string_view storedForm(IssueLevel level);  // "error" or "warning"

struct SimulationIssue {
  int round = 0;                   // from 1
  std::optional<int> courtNumber;  // none for an issue of the whole round
  IssueLevel level = IssueLevel::Error;
  std::string message;

  bool operator==(const SimulationIssue&) const = default;
};

struct SimulationReport {
  int participantCount = 0;
  int courtCount = 0;
  int requestedRounds = 0;
  int completedRounds = 0;
  int totalGames = 0;
  double elapsedMs = 0;
  double slowestRoundMs = 0;  // search and checks of the slowest round
  int gameCountMin = 0;
  int gameCountMax = 0;
  double gameCountAverage = 0;
  int gameCountSpread = 0;
  int maxConsecutiveRests = 0;
  int menCount = 0;
  int womenCount = 0;
  std::array<int, 6> gradeCounts{};  // S to E
  int maxPartnerRepeats = 0;         // games of the same two as team-mates
  int maxQuartetRepeats = 0;         // games of the same four
  std::vector<SimulationIssue> issues;
  std::vector<VirtualParticipant> players;  // fewest games first, then most rests in a row
  std::vector<domain::CourtMatch> recentMatches;
  std::optional<std::string> stoppedReason;

  bool operator==(const SimulationReport&) const = default;
};

int errorCount(const SimulationReport& report);
int warningCount(const SimulationReport& report);

// "확인 필요" with errors, else "부분 완료" with warnings, else "PASS".
std::string_view verdict(const SimulationReport& report);

// The simulator's own overload line: a round of 250 ms or a run of 10 s.
bool isOverloaded(const SimulationReport& report);

// Milliseconds as seconds with one decimal, as the reports show a run's time: "1.2".
std::string secondsText(double ms);

}  // namespace plumora::matching
