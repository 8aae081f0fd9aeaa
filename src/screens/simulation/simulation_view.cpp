/*
 * Turns the simulator's state and a finished SimulationReport into the JSON views its templates
 * render, and reads court numbers out of stored court settings. presentSimulationReport builds the
 * headline, the verdict badge, the figures, the roster make-up, the health checks, the
 * fewest-games table, the last round's games and the issue log. Each part comes from a helper that
 * reads one piece of the report. The limits at the top decide which figures and checks are flagged
 * and how many table rows appear.
 */
#include "screens/simulation/simulation_view.h"

#include <algorithm>
#include <cmath>

#include "domain/number_list.h"
#include "matching/load_simulation.h"

namespace plumora::screens {
namespace {

using domain::Json;
using matching::SimulationReport;

// The fairness table shows at most 12 players, and the issue log at most 30 entries.
constexpr std::size_t kFairnessRows = 12;
constexpr std::size_t kIssueRows = 30;
// A value is flagged when it goes above its limit. For example, a game-count spread of 2 is
// flagged, and 3 repeats of the same partner are not.
constexpr int kSpreadLimit = 1;
constexpr int kRestLimit = 2;
constexpr int kPartnerLimit = 3;
constexpr int kQuartetLimit = 2;

// Rounds to the nearest whole number, with halves going away from zero: 12.5 becomes "13".
std::string wholeNumber(double value) {
  return std::to_string(static_cast<long long>(std::llround(value)));
}

// "PASS" maps to the pass look, the partial-completion verdict to warning, and any other verdict
// to error.
std::string_view badgeLook(std::string_view verdict) {
  if (verdict == "PASS") return "pass";
  return verdict == "부분 완료" ? "warning" : "error";
}

// The note key is added only when a note is given, so the template can tell whether there is one.
Json reportFigure(const char* label, std::string value, const char* unit, bool warning,
                  std::string note = {}) {
  Json view = {{"label", label}, {"value", std::move(value)}, {"unit", unit}, {"warning", warning}};
  if (!note.empty()) view["note"] = std::move(note);
  return view;
}

// For example, a minimum of 3 games and a maximum of 5 give a spread of 2, which is flagged with
// the note "3~5". The slowest round is flagged when isOverloaded holds.
Json reportFigures(const SimulationReport& report) {
  const bool overloaded = matching::isOverloaded(report);
  return Json::array(
      {reportFigure("생성 경기", std::to_string(report.totalGames), "게임", false),
       reportFigure("경기 수 편차", std::to_string(report.gameCountSpread), "경기",
                    report.gameCountSpread > kSpreadLimit,
                    std::to_string(report.gameCountMin) + "~" +
                        std::to_string(report.gameCountMax) + "경기"),
       reportFigure("최대 연속 휴식", std::to_string(report.maxConsecutiveRests), "라운드",
                    report.maxConsecutiveRests > kRestLimit),
       reportFigure("가장 느린 라운드", wholeNumber(report.slowestRoundMs), "ms", overloaded),
       reportFigure("전체 소요", matching::secondsText(report.elapsedMs), "초", false)});
}

Json rosterMakeUp(const SimulationReport& report) {
  Json grades = Json::array();
  // gradeCounts is read by position, one count for each grade in the order of kAllGrades.
  for (std::size_t i = 0; i < std::size(domain::kAllGrades); ++i) {
    grades.push_back({{"grade", domain::gradeLabel(domain::kAllGrades[i])},
                      {"count", std::to_string(report.gradeCounts[i]) + "명"}});
  }
  return {{"men", "남자 " + std::to_string(report.menCount) + "명"},
          {"women", "여자 " + std::to_string(report.womenCount) + "명"},
          {"grades", std::move(grades)}};
}

// A passing check always has the pass look, and a failing one takes failedLook. This lets each
// check choose whether its failure shows as an error or a warning.
Json healthCheckOf(std::string text, bool passed, std::string_view failedLook) {
  return {{"text", std::move(text)}, {"look", passed ? "pass" : failedLook}};
}

Json healthChecks(const SimulationReport& report, int errors, int warnings) {
  const bool overloaded = matching::isOverloaded(report);
  // Failed rule errors and too many repeats of one foursome show as errors; every other failed
  // check shows as a warning.
  Json checks = Json::array({
      healthCheckOf("성별·중복·팀 균형 오류 " + std::to_string(errors) + "건", errors == 0,
                    "error"),
      healthCheckOf("조합 생성 중단 경고 " + std::to_string(warnings) + "건", warnings == 0,
                    "warning"),
      healthCheckOf("참가자 경기 수 편차 " + std::to_string(report.gameCountSpread) + "경기",
                    report.gameCountSpread <= kSpreadLimit, "warning"),
      healthCheckOf(std::string("화면 응답 과부하 ") + (overloaded ? "감지" : "정상"), !overloaded,
                    "warning"),
      healthCheckOf("최다 같은 파트너 " + std::to_string(report.maxPartnerRepeats) + "회",
                    report.maxPartnerRepeats <= kPartnerLimit, "warning"),
      healthCheckOf("최다 같은 네 명 조합 " + std::to_string(report.maxQuartetRepeats) + "회",
                    report.maxQuartetRepeats <= kQuartetLimit, "error"),
  });
  // A stop reason adds one more check, which always shows as a failing warning.
  if (report.stoppedReason)
    checks.push_back(healthCheckOf(*report.stoppedReason, false, "warning"));
  return checks;
}

// Takes report.players in the order the report gives them and numbers them from 1, up to the row
// limit.
Json fewestGames(const SimulationReport& report) {
  Json rows = Json::array();
  const std::size_t count = std::min(report.players.size(), kFairnessRows);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& p = report.players[i];
    rows.push_back({{"rank", std::to_string(i + 1)},
                    {"name", p.name},
                    {"detail", std::string(domain::storedForm(p.gender)) + " · " +
                                   domain::gradeLabel(p.grade)},
                    {"line", std::to_string(p.games) + "경기 · 최대 " +
                                 std::to_string(p.maxConsecutiveRests) + "라운드 휴식"}});
  }
  return rows;
}

// Joins the players with " · " and puts each player's stored grade form in brackets after the
// name.
std::string teamText(const std::vector<domain::PlayerRef>& team) {
  std::string text;
  for (const auto& player : team) {
    if (!text.empty()) text += " · ";
    text += player.name + "(" + std::string(domain::storedForm(player.grade)) + ")";
  }
  return text;
}

Json lastRound(const SimulationReport& report) {
  Json games = Json::array();
  for (const auto& game : report.recentMatches) {
    games.push_back({{"court", "COURT " + std::to_string(game.courtNumber)},
                     {"teamA", teamText(game.teamA)},
                     {"teamB", teamText(game.teamB)}});
  }
  return games;
}

Json issueLog(const SimulationReport& report) {
  // Gives null, not an empty list, when nothing was logged, so the template can leave out the
  // whole log.
  if (report.issues.empty()) return nullptr;
  Json rows = Json::array();
  const std::size_t count = std::min(report.issues.size(), kIssueRows);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& issue = report.issues[i];
    // For example, round 7 on court 3 gives "7R · COURT 3", and an issue with no court gives only
    // "7R".
    std::string where = std::to_string(issue.round) + "R";
    if (issue.courtNumber) where += " · COURT " + std::to_string(*issue.courtNumber);
    rows.push_back({{"where", std::move(where)},
                    {"message", issue.message},
                    {"look", matching::storedForm(issue.level)}});
  }
  return {{"rows", std::move(rows)}};
}

}  // namespace

// Any malformed part turns down the whole list; no single entry is skipped.
std::optional<std::vector<int>> simulationCourtsFrom(const std::optional<std::string>& stored) {
  const auto json = stored ? domain::parseJson(*stored) : std::nullopt;
  if (!json || !json->is_object()) return std::nullopt;
  const auto numbers = json->find("numbers");
  // The list must hold from 1 to kMaxCourts entries.
  if (numbers == json->end() || !numbers->is_array() || numbers->empty() ||
      numbers->size() > static_cast<std::size_t>(domain::kMaxCourts)) {
    return std::nullopt;
  }
  std::vector<int> courts;
  for (const auto& entry : *numbers) {
    if (!entry.is_number()) return std::nullopt;
    const double value = entry.get<double>();
    // The negated test also turns away NaN. Values above a million or with a fraction are refused,
    // so the cast to int keeps the exact value.
    if (!(value >= 1) || value > 1'000'000 || std::trunc(value) != value) return std::nullopt;
    courts.push_back(static_cast<int>(value));
  }
  return courts;
}

Json presentSimulationSetup(const SimulationUi& ui) {
  // While running, the run button's label carries this percentage, for example "검사 중 40%".
  const std::string progress = std::to_string(ui.progress);
  return {{"count", ui.countText},
          {"maximum", std::to_string(matching::kMaxSimulationParticipants)},
          {"minimum", std::to_string(matching::kMinSimulationParticipants)},
          {"note", "최대 " + std::to_string(matching::kMaxSimulationParticipants) + "명"},
          {"runLabel", ui.running ? "검사 중 " + progress + "%" : "50라운드 시뮬레이션 시작"},
          {"running", ui.running},
          {"courts", std::to_string(ui.courtNumbers.size()) + "개 · " +
                         domain::joinedNumbers(ui.courtNumbers) + "번"},
          {"courtsNote", ui.exampleCourts ? "저장된 코트가 없어 1~4번 예시 코트를 사용합니다."
                                          : "관리자 화면의 오늘 코트 설정을 사용합니다."},
          {"error", ui.error.empty() ? Json(nullptr) : Json(ui.error)}};
}

Json presentSimulationProgress(const SimulationUi& ui) {
  // Null before the first run. After that the bar stays with its last value, and the elapsed time
  // is added only while a run is going.
  if (!ui.running && !ui.progressShown) return nullptr;
  const std::string value = std::to_string(ui.progress);
  Json view = {{"value", value}, {"label", "시뮬레이션 진행률 " + value + "%"}};
  if (ui.running)
    view["elapsed"] = "경과 " + matching::secondsText(static_cast<double>(ui.runningForMs)) + "초";
  return view;
}

Json presentSimulationReport(const SimulationReport& report) {
  const int errors = matching::errorCount(report);
  const int warnings = matching::warningCount(report);
  const auto verdict = matching::verdict(report);
  // The title depends only on the error count; warnings do not change it.
  return {{"title", errors == 0 ? std::string("필수 규칙을 모두 지켰어요")
                                : std::to_string(errors) + "개의 규칙 오류를 찾았어요"},
          {"line", std::to_string(report.participantCount) + "명의 무작위 참가자로 " +
                       std::to_string(report.completedRounds) + "/" +
                       std::to_string(report.requestedRounds) + "라운드를 검사했습니다."},
          {"badge", verdict},
          {"badgeLook", badgeLook(verdict)},
          {"figures", reportFigures(report)},
          {"roster", rosterMakeUp(report)},
          {"checks", healthChecks(report, errors, warnings)},
          {"players", fewestGames(report)},
          {"games", lastRound(report)},
          {"issues", issueLog(report)}};
}

}  // namespace plumora::screens
