/*
 * Tests the seeded load simulation. They cover how a typed participant count is read, how the
 * virtual roster is drawn, and that two runs with the same seed match apart from timings. They
 * also check the counts a finished run reports, the early stop with a warning, cancelling through
 * a stop token, and the JSON form of the report. Each run gets an injected stepping clock, so the
 * timing fields have exact expected values.
 */
#include "matching/load_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "matching/simulation_codec.h"

namespace plumora::matching {
namespace {

// A clock that moves `step` milliseconds every time it is read.
ElapsedClock steppingClock(double step) {
  // The counter sits in a shared_ptr, so every copy of the returned lambda advances one value.
  // With step 1, the reads give 1, 2, 3 and so on.
  auto now = std::make_shared<double>(0);
  return [now, step] { return *now += step; };
}

// Zeroes only the two clock-dependent fields, so two reports timed on different clocks can be
// compared whole.
SimulationReport withoutTimings(SimulationReport report) {
  report.elapsedMs = 0;
  report.slowestRoundMs = 0;
  return report;
}

TEST(SimulationParticipantCount, RoundsTheTypedCountAndRefusesOutsideFourTo400) {
  // Typed values are rounded half up and then range-checked. For example, 3.5 becomes 4 and is
  // accepted, while 400.5 becomes 401 and is refused. 3, 401 and NaN are refused outright.
  const std::pair<double, std::optional<int>> cases[] = {
      {3, std::nullopt}, {401, std::nullopt},   {4.4, 4},           {3.6, 4}, {3.5, 4}, {400, 400},
      {400.4, 400},      {400.5, std::nullopt}, {NAN, std::nullopt}};
  for (const auto& [typed, count] : cases) {
    EXPECT_EQ(simulationParticipantCount(typed), count) << typed;
  }
  EXPECT_EQ(participantCountMessage(), "참가 인원은 4명부터 400명까지 입력해 주세요.");
  // Building a simulation with fewer than four participants throws instead of returning a report.
  EXPECT_THROW(LoadSimulation({3, {1}, 1, 1}, steppingClock(1)), std::invalid_argument);
}

TEST(VirtualRoster, IsDrawnFromTheSeedTwoDrawsAPlayer) {
  // Repeats the generator by hand. The first draw below 0.5 makes a man, and the second draw times
  // 6, floored, picks the index into kAllGrades. So each player uses two draws.
  platform::Mulberry32 draws(77);
  const bool firstIsMan = draws.next() < 0.5;
  const auto firstGrade =
      domain::kAllGrades[static_cast<std::size_t>(std::floor(draws.next() * 6))];
  const auto roster = makeVirtualRoster(1000, 77);
  ASSERT_EQ(roster.size(), 1000u);
  EXPECT_EQ(roster[0].id, "sim-77-1");
  EXPECT_EQ(roster[0].gender, firstIsMan ? domain::Gender::Man : domain::Gender::Woman);
  EXPECT_EQ(roster[0].grade, firstGrade);
  EXPECT_EQ(roster[0].name, std::string(firstIsMan ? "남" : "여") +
                                std::string(domain::storedForm(firstGrade)) + "-001");
  // Names are zero-padded to three digits: index 41 gives "-042", and index 999 gives "-1000",
  // which runs past the padding.
  EXPECT_EQ(roster[41].name.substr(roster[41].name.size() - 4), "-042");
  EXPECT_EQ(roster[999].name.substr(roster[999].name.size() - 5), "-1000");
  // The generator takes the seed as an unsigned 32-bit integer; the ids keep it as given.
  const auto negative = makeVirtualRoster(2, -5);
  // 4294967291 is 2^32 - 5, so it gives the same unsigned seed as -5 and therefore the same names.
  const auto wrapped = makeVirtualRoster(2, 4294967291LL);
  // The id prints the signed seed as given, hence the double hyphen.
  EXPECT_EQ(negative[1].id, "sim--5-2");
  EXPECT_EQ(negative[1].name, wrapped[1].name);
}

TEST(LoadSimulation, TheSameSeedGivesTheSameReportApartFromTimings) {
  const SimulationSetup setup{24, {3, 5, 7}, 10, 1234};
  const auto first = runLoadSimulation(setup, steppingClock(1));
  // A different clock step changes only the timings. The second assertion checks that the timings
  // really differ.
  const auto second = runLoadSimulation(setup, steppingClock(7));
  EXPECT_EQ(withoutTimings(first), withoutTimings(second));
  EXPECT_NE(first.elapsedMs, second.elapsedMs);
}

TEST(LoadSimulation, KeepsTheRulesAndCountsEveryGame) {
  const SimulationSetup setup{30, {1, 2, 3}, 12, 99};
  std::vector<std::pair<int, int>> progress;
  const auto report = runLoadSimulation(setup, steppingClock(100),
                                        [&](int done, int of) { progress.emplace_back(done, of); });
  EXPECT_EQ(errorCount(report), 0);
  EXPECT_EQ(report.completedRounds, 12);
  EXPECT_EQ(report.stoppedReason, std::nullopt);
  EXPECT_EQ(verdict(report), "PASS");
  ASSERT_EQ(progress.size(), 12u);
  EXPECT_EQ(progress.back(), (std::pair<int, int>{12, 12}));

  int games = 0;
  for (const auto& p : report.players) games += p.games;
  // Every game seats four players, so the players' game counts sum to four times the number of
  // games.
  EXPECT_EQ(games, 4 * report.totalGames);
  EXPECT_EQ(report.menCount + report.womenCount, 30);
  EXPECT_EQ(report.gameCountSpread, report.gameCountMax - report.gameCountMin);
  EXPECT_DOUBLE_EQ(report.gameCountAverage, games / 30.0);
  // Players come sorted by games ascending. Ties are ordered by longest rest run, descending.
  for (std::size_t i = 1; i < report.players.size(); ++i) {
    const auto& a = report.players[i - 1];
    const auto& b = report.players[i];
    EXPECT_TRUE(a.games < b.games ||
                (a.games == b.games && a.maxConsecutiveRests >= b.maxConsecutiveRests));
  }
  ASSERT_EQ(report.recentMatches.size(), 3u);
  // The first recent match is the one from the last round, on court 1.
  EXPECT_EQ(report.recentMatches[0].roundId, "sim-round-12");
  EXPECT_EQ(report.recentMatches[0].courtNumber, 1);
  // Each round is timed on the injected clock, from its start to its end.
  EXPECT_EQ(report.slowestRoundMs, 100);
  EXPECT_GE(report.elapsedMs, 12 * 100);
}

TEST(LoadSimulation, StopsWithAWarningWhenTheFirstRoundFindsNoGame) {
  // Find a seed whose four virtual participants are three men and a woman.
  std::int64_t seed = 1;
  // Counts the men in a roster; the loop tries seeds upward until it finds a roster of three men
  // and one woman.
  const auto menOf = [](const std::vector<VirtualParticipant>& roster) {
    return std::count_if(roster.begin(), roster.end(),
                         [](const auto& p) { return p.gender == domain::Gender::Man; });
  };
  while (menOf(makeVirtualRoster(4, seed)) != 3) ++seed;

  // Only one round is run. With this roster that round finds no allowed combination, and the run
  // is marked finished.
  LoadSimulation run({4, {1, 2}, 50, seed}, steppingClock(1));
  run.runRound();
  EXPECT_TRUE(run.finished());
  const auto report = run.report();
  const std::string reason =
      "1라운드에서 직전 경기 중복 방지 조건을 만족하는 조합을 찾지 못했습니다.";
  EXPECT_EQ(report.stoppedReason, reason);
  EXPECT_EQ(report.completedRounds, 0);
  // The stop is also logged as one warning, for round 1 with no court, carrying the same text as
  // stoppedReason.
  EXPECT_EQ(report.issues,
            (std::vector<SimulationIssue>{{1, std::nullopt, IssueLevel::Warning, reason}}));
  // A stopped run is not reported as PASS.
  EXPECT_EQ(verdict(report), "부분 완료");
}

TEST(LoadSimulation, AStopEndsTheRunWithinTheRoundUnderWay) {
  const SimulationSetup setup{40, {1, 2, 3}, 50, 8};
  std::stop_source stop;
  std::vector<int> done;
  // Raised from inside the third round's progress report, as a screen that is left
  // would raise it while the next round is being searched.
  const auto report = runLoadSimulation(
      setup, steppingClock(1),
      [&](int rounds, int) {
        done.push_back(rounds);
        // The stop is requested while round 3 reports progress. The run ends after three rounds,
        // and stoppedReason stays empty because a requested stop is not a failure.
        if (rounds == 3) stop.request_stop();
      },
      stop.get_token());
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(report.completedRounds, 3);
  EXPECT_EQ(report.stoppedReason, std::nullopt);

  // A round whose search is stopped counts nothing and reports no failure.
  LoadSimulation run(setup, steppingClock(1));
  std::stop_source raised;
  // The token is already stopped before the round begins.
  raised.request_stop();
  run.runRound(raised.get_token());
  EXPECT_EQ(run.completedRounds(), 0);
  EXPECT_EQ(run.report().issues, std::vector<SimulationIssue>{});
}

TEST(SimulationReportJson, NamesEveryMemberAndListsTeamsAsIds) {
  const auto report = runLoadSimulation({8, {1, 2}, 3, 5}, steppingClock(0.5));
  const auto json = toJson(report);
  for (const char* member :
       {"participantCount",  "courtCount",       "requestedRounds", "completedRounds",
        "totalGames",        "elapsedMs",        "slowestRoundMs",  "gameCountMin",
        "gameCountMax",      "gameCountAverage", "gameCountSpread", "maxConsecutiveRests",
        "menCount",          "womenCount",       "gradeCounts",     "maxPartnerRepeats",
        "maxQuartetRepeats", "issues",           "players",         "recentMatches",
        "stoppedReason"}) {
    EXPECT_TRUE(json.contains(member)) << member;
  }
  // Exactly these 21 members are written, no more.
  EXPECT_EQ(json.size(), 21u);
  // Every round measures one clock step of 0.5, so the slowest round is written as 0.5.
  EXPECT_EQ(json["slowestRoundMs"].dump(), "0.5");
  const auto& player = json["players"][0];
  for (const char* member : {"id", "name", "gender", "grade", "games", "consecutiveGames",
                             "consecutiveRests", "maxConsecutiveRests"}) {
    EXPECT_TRUE(player.contains(member)) << member;
  }
  if (!report.recentMatches.empty()) {
    const auto& game = json["recentMatches"][0];
    // Team members are written as their id strings, not as player objects.
    EXPECT_EQ(game["teamA"][0], report.recentMatches[0].teamA[0].id);
    EXPECT_TRUE(game.contains("roundId") && game.contains("courtNumber") &&
                game.contains("gameType"));
  }
  SimulationReport withIssue;
  withIssue.issues = {{2, std::nullopt, IssueLevel::Warning, "m"}, {3, 4, IssueLevel::Error, "n"}};
  // The expected text lists each issue's members alphabetically and writes a missing court number
  // as null.
  EXPECT_EQ(toJson(withIssue)["issues"].dump(),
            R"([{"courtNumber":null,"level":"warning","message":"m","round":2},)"
            R"({"courtNumber":4,"level":"error","message":"n","round":3}])");
}

}  // namespace
}  // namespace plumora::matching
