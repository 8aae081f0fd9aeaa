/*
 * Turns a simulation report into Korean text for a person. The lines give the verdict with the
 * rule-error count, the rounds checked, the game-count and rest figures, timing and overload, the
 * repeat figures, the gender and grade mix, and the seed with the courts used, followed by the
 * issue log.
 */
#include "cli/simulation_summary.h"

#include <sstream>

#include "domain/enums.h"
#include "domain/number_list.h"
#include "matching/rounding.h"

namespace plumora::cli {
namespace {

// At most this many issues are printed; any further ones are left out with no note of how many.
constexpr std::size_t kShownIssues = 30;

// The issue log; a run that stopped early has its reason here as a warning.
void writeIssues(std::ostream& out, const matching::SimulationReport& r) {
  for (std::size_t i = 0; i < r.issues.size() && i < kShownIssues; ++i) {
    const auto& issue = r.issues[i];
    // A line reads like "  12R · COURT 3 message"; the court part appears only when the issue
    // names a court.
    out << "  " << issue.round << "R";
    if (issue.courtNumber) out << " · COURT " << *issue.courtNumber;
    out << " " << issue.message << "\n";
  }
}

}  // namespace

std::string simulationSummary(const matching::SimulationReport& r, std::int64_t seed,
                              const std::vector<int>& courtNumbers) {
  const int errors = matching::errorCount(r);
  std::ostringstream out;
  // Zero errors gives the all-rules-kept sentence; otherwise the sentence leads with the error
  // count.
  out << matching::verdict(r) << " · "
      << (errors == 0 ? std::string("필수 규칙을 모두 지켰어요")
                      : std::to_string(errors) + "개의 규칙 오류를 찾았어요")
      << "\n";
  out << r.participantCount << "명의 무작위 참가자로 " << r.completedRounds << "/"
      << r.requestedRounds << "라운드를 검사했습니다.\n";
  out << "생성 경기 " << r.totalGames << "게임 · 경기 수 편차 " << r.gameCountSpread << " ("
      << r.gameCountMin << "~" << r.gameCountMax << "경기) · 최대 연속 휴식 "
      << r.maxConsecutiveRests << "라운드\n";
  out << "가장 느린 라운드 " << matching::roundHalfUp(r.slowestRoundMs) << "ms · 전체 소요 "
      << matching::secondsText(r.elapsedMs) << "초 · 화면 응답 과부하 "
      << (matching::isOverloaded(r) ? "감지" : "정상") << "\n";
  out << "최다 같은 파트너 " << r.maxPartnerRepeats << "회 · 최다 같은 네 명 조합 "
      << r.maxQuartetRepeats << "회\n";
  out << "남자 " << r.menCount << "명 · 여자 " << r.womenCount << "명";
  // gradeCounts is read in step with kAllGrades, so its i-th count belongs to the i-th grade, and
  // it must not be longer than kAllGrades.
  for (std::size_t i = 0; i < r.gradeCounts.size(); ++i) {
    out << " · " << domain::gradeLabel(domain::kAllGrades[i]) << " " << r.gradeCounts[i] << "명";
  }
  out << "\n";
  // The seed is printed so the run can be given again with --seed; the courts are listed in the
  // order given.
  out << "시드 " << seed << " · 사용 코트 " << courtNumbers.size() << "개 · "
      << domain::joinedNumbers(courtNumbers) << "번\n";
  writeIssues(out, r);
  return out.str();
}

}  // namespace plumora::cli
