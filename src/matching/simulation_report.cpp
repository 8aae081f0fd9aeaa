#include "matching/simulation_report.h"

#include <algorithm>

namespace plumora::matching {
namespace {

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
  if (errorCount(report) > 0) return "확인 필요";
  if (warningCount(report) > 0) return "부분 완료";
  return "PASS";
}

bool isOverloaded(const SimulationReport& report) {
  return report.slowestRoundMs >= kSlowRoundMs || report.elapsedMs >= kSlowRunMs;
}

}  // namespace plumora::matching
