/*
 * Derives summary facts from a finished SimulationReport: issue counts by level, a three-way
 * verdict, an overload test against two fixed time limits, and a seconds text for display.
 */
#include "matching/simulation_report.h"

#include <algorithm>
#include <cstdio>

namespace plumora::matching {
namespace {

// Both limits are in milliseconds and both comparisons in isOverloaded are inclusive, so a slowest
// round of exactly 250 ms already counts.
constexpr double kSlowRoundMs = 250;
constexpr double kSlowRunMs = 10000;

int countLevel(const SimulationReport& report, IssueLevel level) {
  return static_cast<int>(
      std::count_if(report.issues.begin(), report.issues.end(),
                    [level](const auto& issue) { return issue.level == level; }));
}

}  // namespace

std::string_view storedForm(IssueLevel level) {
  return level == IssueLevel::Error ? "error" : "warning";
}

int errorCount(const SimulationReport& report) { return countLevel(report, IssueLevel::Error); }

int warningCount(const SimulationReport& report) { return countLevel(report, IssueLevel::Warning); }

std::string_view verdict(const SimulationReport& report) {
  // Errors outrank warnings, so a report with both gets the error verdict.
  if (errorCount(report) > 0) return "확인 필요";
  if (warningCount(report) > 0) return "부분 완료";
  return "PASS";
}

bool isOverloaded(const SimulationReport& report) {
  return report.slowestRoundMs >= kSlowRoundMs || report.elapsedMs >= kSlowRunMs;
}

std::string secondsText(double ms) {
  char text[64];
  // Divides by 1000 and rounds to one decimal: 1234 ms gives "1.2" and 1250 ms gives "1.2" or
  // "1.3" depending on binary rounding.
  std::snprintf(text, sizeof text, "%.1f", ms / 1000);
  return text;
}

}  // namespace plumora::matching
