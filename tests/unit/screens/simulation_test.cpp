// The load simulator screen: its form and report as presented, and its runs on a thread
// of their own, answered through the event loop in virtual time.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

#include "console_fixture.h"
#include "screen_fixture.h"
#include "screens/simulation/simulation_intents.h"
#include "screens/simulation/simulation_screen.h"

namespace plumora::screens {
namespace {

using domain::Json;
using matching::SimulationReport;
using testing::contains;
namespace keys = persistence::keys;

using plumora::testing::evening_time::kNow;

// Work that reports `rounds` of 50 and finishes with what it was given, noting the setup.
SimulationWork scriptedWork(int rounds, std::shared_ptr<matching::SimulationSetup> seen) {
  // The work copies the setup into seen so tests can check what the screen built. It calls
  // progress once per round against setup.rounds, reports rounds as completed and never reads its
  // stop token.
  return [rounds, seen](const matching::SimulationSetup& setup,
                        const matching::SimulationProgress& progress, std::stop_token) {
    *seen = setup;
    // With rounds and setup.rounds both 50, progress runs from 1/50 to 50/50, which the screen
    // shows as 2% up to 100%.
    for (int done = 1; done <= rounds; ++done) progress(done, setup.rounds);
    SimulationReport report;
    report.participantCount = setup.participantCount;
    report.requestedRounds = setup.rounds;
    report.completedRounds = rounds;
    return report;
  };
}

// Work that reports one round, then waits until it is told to stop.
struct BlockingWork {
  // Atomic because the worker thread writes it and the test thread reads it after the screen is
  // destroyed.
  std::atomic<bool> stopped = false;

  SimulationWork work() {
    // The lambda captures this, so the BlockingWork must outlive any screen running its work.
    return [this](const matching::SimulationSetup& setup,
                  const matching::SimulationProgress& progress, std::stop_token stop) {
      // One progress call of 1 out of 50 rounds, shown as 2%, gives the test an answer to wait for
      // before the work blocks.
      progress(1, setup.rounds);
      std::mutex mutex;
      std::condition_variable wake;
      bool raised = false;
      // The callback runs on the thread that requests the stop, or at once if a stop was already
      // requested. It takes the lock before raising the flag, so the notify cannot fall between
      // the wait's check and its sleep.
      const std::stop_callback onStop(stop, [&] {
        const std::lock_guard lock(mutex);
        raised = true;
        wake.notify_all();
      });
      std::unique_lock lock(mutex);
      // The predicate covers spurious wakeups, so the work returns only after a stop.
      wake.wait(lock, [&] { return raised; });
      stopped = true;
      return SimulationReport{};
    };
  }
};

class SimulatorScreen : public ::testing::Test {
 protected:
  // The new screen is built before the assignment destroys the previous one. Without an argument
  // the screen runs the real loadSimulationWork.
  SimulationScreen& open(SimulationWork work = loadSimulationWork()) {
    screen = std::make_unique<SimulationScreen>(rig.services(), std::move(work));
    return *screen;
  }
  std::map<std::string, std::string> render() { return testing::ScreenRig::render(*screen); }
  void type(const std::string& count) {
    // handle reports whether the screen took the action, so a dropped action fails the assertion.
    ASSERT_TRUE(screen->handle("sim-count", {{"value", count}}));
  }
  void run() { ASSERT_TRUE(screen->handle("sim-run", Json::object())); }
  // Runs what the worker posts until the run is over.
  void awaitReport() {
    while (screen->ui().running) ASSERT_TRUE(rig.scheduler.waitForPosted(60'000));
  }

  // The rig's virtual clock starts at kNow, which the screen also uses as the run's seed.
  testing::ScreenRig rig{kNow};
  std::unique_ptr<SimulationScreen> screen;
};

TEST_F(SimulatorScreen, CountsOutsideFourTo400AreRefusedAndFractionsRounded) {
  const auto seen = std::make_shared<matching::SimulationSetup>();
  open(scriptedWork(50, seen));
  const std::string message = "참가 인원은 4명부터 400명까지 입력해 주세요.";
  // Each text must be refused before a run starts: 3 and 401 fall outside 4..400, empty and
  // letters do not parse, 3.4 rounds to 3, and 1e9 is also refused.
  for (const char* typed : {"3", "401", "", "abc", "3.4", "1e9"}) {
    type(typed);
    run();
    EXPECT_FALSE(screen->ui().running) << typed;
    EXPECT_EQ(screen->ui().error, message) << typed;
    EXPECT_TRUE(contains(render()["sim-setup"], message)) << typed;
    EXPECT_TRUE(presentSimulationProgress(screen->ui()).is_null()) << "no run: " << typed;
  }
  // Accepted fractions round to the nearest whole, so 4.4 and 3.6 both run with 4.
  for (const auto& [typed, count] :
       {std::pair{"4.4", 4}, std::pair{"3.6", 4}, std::pair{"400", 400}}) {
    type(typed);
    run();
    awaitReport();
    EXPECT_EQ(seen->participantCount, count) << typed;
    EXPECT_EQ(seen->rounds, 50);
    // The seed equals kNow, the rig's clock at the moment of the run.
    EXPECT_EQ(seen->seed, kNow);
    EXPECT_EQ(screen->ui().error, "") << typed;
    EXPECT_FALSE(contains(render()["sim-setup"], "sim-error")) << typed;
    EXPECT_TRUE(
        contains(render()["sim-report"],
                 std::to_string(count) + "명의 무작위 참가자로 50/50라운드를 검사했습니다."));
  }
  EXPECT_EQ(rig.writes, std::vector<std::string>{}) << "nothing is stored";
}

TEST_F(SimulatorScreen, CourtsComeFromTheStoredSettingsOrTheExampleCourts) {
  // Only stored settings whose numbers are usable replace the example courts 1 to 4. A zero, a
  // fraction, an empty list or text that is not JSON all fall back.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "4개 · 1, 2, 3, 4번"},
      {R"({"count":3,"numbers":[2,5,7]})", "3개 · 2, 5, 7번"},
      {R"({"count":2,"numbers":[0,1]})", "4개 · 1, 2, 3, 4번"},
      {R"({"count":1,"numbers":[1.5]})", "4개 · 1, 2, 3, 4번"},
      {R"({"count":0,"numbers":[]})", "4개 · 1, 2, 3, 4번"},
      {"not json", "4개 · 1, 2, 3, 4번"},
  };
  // Cases share one rig and the store is only ever set, never cleared, so the case with nothing
  // stored has to come first.
  for (const auto& [stored, courts] : cases) {
    if (stored) rig.store.set(keys::kCourts, *stored);
    open();
    const std::string setup = render()["sim-setup"];
    EXPECT_TRUE(contains(setup, courts)) << stored.value_or("none");
    // The expected courts text decides which source note the setup should show.
    const bool example = courts.starts_with("4개 · 1, 2, 3, 4");
    EXPECT_TRUE(contains(setup, example ? "저장된 코트가 없어 1~4번 예시 코트를 사용합니다."
                                        : "관리자 화면의 오늘 코트 설정을 사용합니다."))
        << stored.value_or("none");
  }
}

TEST_F(SimulatorScreen, ProgressMovesRoundByRoundAndTheFormWaitsForTheRun) {
  const auto seen = std::make_shared<matching::SimulationSetup>();
  open(scriptedWork(50, seen));
  std::vector<int> shown;
  // Before any posted answer is run, progress reads 0% and every input and action in the setup
  // form is disabled.
  run();
  const auto setup = render()["sim-setup"];
  EXPECT_TRUE(contains(setup, "검사 중 0%"));
  for (const auto& element : testing::elementsOf(setup)) {
    if (element.has("data-input") || element.has("data-action")) {
      EXPECT_TRUE(element.has("disabled"))
          << element.attr("data-input") << element.attr("data-action");
    }
  }
  while (screen->ui().running) {
    // Each wait runs what the worker has posted since the last one, and may run several progress
    // answers at once.
    ASSERT_TRUE(rig.scheduler.waitForPosted(60'000));
    shown.push_back(screen->ui().progress);
  }
  std::vector<int> expected;
  for (int round = 1; round <= 50; ++round) expected.push_back(round * 2);
  // Several answers may arrive in one wait; the last one seen is where it stands.
  EXPECT_EQ(shown.back(), 100);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  // Each progress answer renders, so 50 rounds give at least 50 renders.
  EXPECT_GE(rig.renders, 50) << "a render for every round";
  auto regions = render();
  EXPECT_TRUE(contains(regions["sim-progress"], R"(aria-label="시뮬레이션 진행률 100%")"));
  // After the run the start button returns with its 50-round label.
  EXPECT_TRUE(contains(regions["sim-setup"], "50라운드 시뮬레이션 시작"));
}

TEST_F(SimulatorScreen, ARunThatFindsNothingInItsFirstRoundEndsAtNoProgress) {
  // The work never calls progress. It returns a stopped reason with a matching round-1 warning, so
  // the report shows the partial badge, 0 of 50 rounds and the issue placed at 1R.
  open([](const matching::SimulationSetup& setup, const matching::SimulationProgress&,
          std::stop_token) {
    SimulationReport report;
    report.participantCount = setup.participantCount;
    report.requestedRounds = setup.rounds;
    report.stoppedReason =
        "1라운드에서 직전 경기 중복 방지 조건을 만족하는 조합을 찾지 못했습니다.";
    report.issues.push_back(
        {1, std::nullopt, matching::IssueLevel::Warning, *report.stoppedReason});
    return report;
  });
  type("4");
  run();
  awaitReport();
  EXPECT_EQ(screen->ui().progress, 0);
  auto regions = render();
  EXPECT_TRUE(contains(regions["sim-progress"], R"(aria-valuenow="0")"));
  EXPECT_TRUE(contains(regions["sim-report"], "부분 완료"));
  EXPECT_TRUE(contains(regions["sim-report"], "4명의 무작위 참가자로 0/50라운드를 검사했습니다."));
  EXPECT_TRUE(contains(regions["sim-report"], "1R</strong>"));
}

TEST_F(SimulatorScreen, TheRunsClockTicksOnTheWindowsClockWhileItRuns) {
  BlockingWork blocking;
  open(blocking.work());
  run();
  // The first answer moves progress to 2%, and the run then stays open because the work is
  // blocked.
  ASSERT_TRUE(rig.scheduler.waitForPosted(10'000));
  EXPECT_EQ(screen->ui().progress, 2);
  // Advancing the virtual clock by 300 ms fires the run's clock timer, and the elapsed line reads
  // 0.3 seconds.
  rig.scheduler.advance(300);
  const auto progress = render()["sim-progress"];
  EXPECT_TRUE(contains(progress, "경과 0.3초"));
  EXPECT_TRUE(contains(progress, R"(aria-label="시뮬레이션 진행률 2%")"));
  EXPECT_TRUE(contains(render()["sim-setup"], "검사 중 2%"));
}

TEST_F(SimulatorScreen, LeavingDuringARunStopsItsThreadAndNothingArrivesAfter) {
  BlockingWork blocking;
  open(blocking.work());
  run();
  ASSERT_TRUE(rig.scheduler.waitForPosted(10'000));
  // Saved after the first answer, so any render that comes after destruction would show up as a
  // change.
  const int renders = rig.renders;
  screen.reset();  // stops the worker and joins it
  EXPECT_TRUE(blocking.stopped);
  EXPECT_EQ(rig.scheduler.pendingTimers(), 0u) << "the run's clock is gone too";
  // Running posted tasks and advancing time after destruction must produce no render.
  rig.scheduler.runPosted();
  rig.scheduler.advance(1000);
  EXPECT_EQ(rig.renders, renders);
}

TEST_F(SimulatorScreen, LeavingARealRunStopsTheSearchUnderWay) {
  // The largest load: without its stop, the run would go on for many seconds.
  rig.store.set(keys::kCourts,
                R"({"count":20,"numbers":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})");
  open();
  type("400");
  run();
  // The generous wait covers a real first round for 400 participants on 20 courts.
  ASSERT_TRUE(rig.scheduler.waitForPosted(120'000)) << "the first round";
  // Destruction has to reach the real search through its stop token, or this line would block
  // until the run ends.
  screen.reset();
  rig.scheduler.runPosted();
  EXPECT_EQ(rig.scheduler.pendingTimers(), 0u);
}

TEST_F(SimulatorScreen, AnUnexpectedFailureShowsItsTextAndNoReport) {
  // A throw from the work shows the generic failure text in the setup form. awaitReport still ends
  // because running turns false, and no report header is rendered.
  open([](const matching::SimulationSetup&, const matching::SimulationProgress&,
          std::stop_token) -> SimulationReport { throw std::runtime_error("boom"); });
  run();
  awaitReport();
  auto regions = render();
  EXPECT_TRUE(contains(
      regions["sim-setup"],
      "시뮬레이션 중 예상하지 못한 오류가 발생했어요. 인원 수를 줄여 다시 실행해 주세요."));
  EXPECT_FALSE(contains(regions["sim-report"], "TEST RESULT"));
}

TEST_F(SimulatorScreen, ARealRunReachesItsReportAndTheMaximumButtonFillsTheField) {
  open();
  // sim-maximum sets the count text to 400 and queues a setValue command aimed at #sim-count, so
  // the box on the page shows the value too.
  ASSERT_TRUE(screen->handle("sim-maximum", Json::object()));
  EXPECT_EQ(screen->ui().countText, "400");
  const auto commands = screen->takePageCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (Json{{"name", "setValue"}, {"selector", "#sim-count"}, {"text", "400"}}));
  type("12");
  run();
  awaitReport();
  const auto report = render()["sim-report"];
  EXPECT_TRUE(contains(report, "TEST RESULT"));
  EXPECT_TRUE(contains(report, "12명의 무작위 참가자로 50/50라운드를 검사했습니다."));
  EXPECT_TRUE(contains(report, "COURT 1"));
  EXPECT_TRUE(contains(report, "LAST ROUND"));
  EXPECT_EQ(rig.writes, std::vector<std::string>{});
}

TEST_F(SimulatorScreen, EveryActionInTheMarkupHasAHandlerAndEveryHandlerAnElement) {
  open();
  // Compares both ways the data-action names found in the rendered markup with the action column
  // of the intent table.
  const std::set<std::string> inMarkup = testing::actionsInMarkup(render());
  std::set<std::string> inTable;
  for (const auto& row : simulationIntents()) inTable.emplace(row.action);
  EXPECT_EQ(inMarkup, inTable);
}

// Fixed figures sit under every warning limit. Each error adds a rule error at court 3 on rounds
// 1, 2 and so on. Any warning marks the run stopped at 12 of 50 rounds, with round-13 issues that
// carry no court.
SimulationReport reportWith(int errors, int warnings) {
  SimulationReport report;
  report.participantCount = 24;
  report.requestedRounds = 50;
  report.completedRounds = warnings > 0 ? 12 : 50;
  report.totalGames = 150;
  report.gameCountMin = 12;
  report.gameCountMax = 13;
  report.gameCountSpread = 1;
  report.maxConsecutiveRests = 2;
  report.slowestRoundMs = 12.6;
  report.elapsedMs = 1234;
  for (int i = 0; i < errors; ++i) {
    report.issues.push_back(
        {i + 1, 3, matching::IssueLevel::Error, "복식 성별 구성이 올바르지 않습니다."});
  }
  for (int i = 0; i < warnings; ++i) {
    report.issues.push_back({13, std::nullopt, matching::IssueLevel::Warning, "중단"});
  }
  return report;
}

// Returns the first check whose text starts with start, or null Json when none does.
Json checkOf(const Json& view, const std::string& start) {
  for (const auto& check : view["checks"]) {
    if (check["text"].get<std::string>().starts_with(start)) return check;
  }
  return nullptr;
}

TEST(SimulationReportView, BadgeTitleFiguresAndTheirLooks) {
  struct Case {
    const char* name;
    int errors, warnings;
    const char* badge;
    const char* look;
    const char* title;
  };
  // The badge follows issue levels alone: no issues give PASS, only warnings give the partial
  // badge, and any error gives the check-needed badge, with the error count in the title.
  const Case cases[] = {
      {"clean", 0, 0, "PASS", "pass", "필수 규칙을 모두 지켰어요"},
      {"stopped early", 0, 1, "부분 완료", "warning", "필수 규칙을 모두 지켰어요"},
      {"rule errors", 2, 1, "확인 필요", "error", "2개의 규칙 오류를 찾았어요"},
  };
  for (const auto& c : cases) {
    const Json view = presentSimulationReport(reportWith(c.errors, c.warnings));
    EXPECT_EQ(view["badge"], c.badge) << c.name;
    EXPECT_EQ(view["badgeLook"], c.look) << c.name;
    EXPECT_EQ(view["title"], c.title) << c.name;
  }
  const Json view = presentSimulationReport(reportWith(0, 0));
  // figures[3] shows the slowest round of 12.6 ms rounded to 13. figures[4] shows the 1234 ms run
  // as 1.2 seconds.
  EXPECT_EQ(view["figures"][0],
            (Json{{"label", "생성 경기"}, {"value", "150"}, {"unit", "게임"}, {"warning", false}}));
  EXPECT_EQ(view["figures"][1]["note"], "12~13경기");
  EXPECT_EQ(view["figures"][3]["value"], "13") << "no decimals";
  EXPECT_EQ(view["figures"][4]["value"], "1.2") << "seconds, one decimal";
  for (const auto& figure : view["figures"]) EXPECT_FALSE(figure["warning"]) << figure["label"];
  EXPECT_EQ(view["issues"], nullptr);
  EXPECT_EQ(checkOf(view, "화면 응답 과부하")["text"], "화면 응답 과부하 정상");
}

TEST(SimulationReportView, WarningLooksAtTheirLimits) {
  auto report = reportWith(0, 0);
  // Each value sits at its warning limit: a spread of 2, 3 consecutive rests, a slowest round of
  // 250 ms. 4 partner repeats warn while 3 quartet repeats are an error, and one less of each
  // passes.
  report.gameCountSpread = 2;
  report.maxConsecutiveRests = 3;
  report.slowestRoundMs = 250;
  report.maxPartnerRepeats = 4;
  report.maxQuartetRepeats = 3;
  const Json view = presentSimulationReport(report);
  EXPECT_EQ(view["badge"], "PASS") << "looks warn; the badge counts issues only";
  EXPECT_TRUE(view["figures"][1]["warning"]);
  EXPECT_TRUE(view["figures"][2]["warning"]);
  EXPECT_TRUE(view["figures"][3]["warning"]);
  EXPECT_EQ(checkOf(view, "최다 같은 파트너 4회")["look"], "warning");
  EXPECT_EQ(checkOf(view, "최다 같은 네 명 조합 3회")["look"], "error");
  EXPECT_EQ(checkOf(view, "화면 응답 과부하")["text"], "화면 응답 과부하 감지");
  EXPECT_EQ(checkOf(view, "참가자 경기 수 편차 2경기")["look"], "warning");

  report.maxPartnerRepeats = 3;
  report.maxQuartetRepeats = 2;
  // 249 ms is under the overload limit, yet the 10,000 ms elapsed still flags figures[3].
  report.slowestRoundMs = 249;
  report.elapsedMs = 10'000;
  const Json atLimits = presentSimulationReport(report);
  EXPECT_EQ(checkOf(atLimits, "최다 같은 파트너 3회")["look"], "pass");
  EXPECT_EQ(checkOf(atLimits, "최다 같은 네 명 조합 2회")["look"], "pass");
  EXPECT_TRUE(atLimits["figures"][3]["warning"]) << "a run of 10 s is an overload too";
}

TEST(SimulationReportView, TheIssueLogShowsTheFirstThirtyWithTheirCourts) {
  // With 35 errors only the first 30 rows are listed, each naming its round and court. The stopped
  // reason is appended as the last check with the warning look.
  auto report = reportWith(35, 0);
  report.stoppedReason = "13라운드에서 직전 경기 중복 방지 조건을 만족하는 조합을 찾지 못했습니다.";
  report.issues.push_back({13, std::nullopt, matching::IssueLevel::Warning, *report.stoppedReason});
  const Json view = presentSimulationReport(report);
  ASSERT_EQ(view["issues"]["rows"].size(), 30u);
  EXPECT_EQ(view["issues"]["rows"][0], (Json{{"where", "1R · COURT 3"},
                                             {"message", "복식 성별 구성이 올바르지 않습니다."},
                                             {"look", "error"}}));
  EXPECT_EQ(view["checks"].back(), (Json{{"text", *report.stoppedReason}, {"look", "warning"}}));

  auto stopped = reportWith(0, 1);
  // A warning with no court shows only its round, as 13R.
  EXPECT_EQ(presentSimulationReport(stopped)["issues"]["rows"][0]["where"], "13R");
}

TEST(SimulationReportView, RosterPlayersAndTheLastRound) {
  // A real run with a random source that always returns 0.0, so the view is checked against the
  // report it came from rather than against fixed names.
  auto report = matching::runLoadSimulation({8, {1, 2}, 3, 5}, [] { return 0.0; });
  const Json view = presentSimulationReport(report);
  EXPECT_EQ(view["roster"]["men"], "남자 " + std::to_string(report.menCount) + "명");
  EXPECT_EQ(view["roster"]["grades"].size(), 6u);
  EXPECT_EQ(view["roster"]["grades"][0]["grade"], "S조");
  ASSERT_EQ(view["players"].size(), 8u);
  const auto& first = report.players[0];
  EXPECT_EQ(view["players"][0]["detail"], std::string(domain::storedForm(first.gender)) + " · " +
                                              domain::gradeLabel(first.grade));
  EXPECT_EQ(view["players"][0]["line"], std::to_string(first.games) + "경기 · 최대 " +
                                            std::to_string(first.maxConsecutiveRests) +
                                            "라운드 휴식");
  ASSERT_EQ(view["games"].size(), report.recentMatches.size());
  // recentMatches.front() is shown first. Each team cell joins two name(grade) pairs with a middle
  // dot.
  const auto& last = report.recentMatches.front();
  EXPECT_EQ(view["games"][0]["teamA"],
            last.teamA[0].name + "(" + std::string(domain::storedForm(last.teamA[0].grade)) +
                ") · " + last.teamA[1].name + "(" +
                std::string(domain::storedForm(last.teamA[1].grade)) + ")");
}

}  // namespace
}  // namespace plumora::screens
