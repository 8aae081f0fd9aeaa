/*
 * Runs plumora-cli as a separate process through runCli, feeding it arguments and standard input
 * and checking the exit status, standard output and standard error. Requests are built as JSON
 * text by string concatenation. The match tests require byte-identical output for one seed, null
 * for each unused court and null when no game fits. Bad input must give status 2, empty output and
 * one line on standard error, and an expired time limit gives status 3. Simulate progress is read
 * through a pseudo-terminal.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "cli_run.h"
#include "domain/json_codec.h"

namespace {

using plumora::testing::CliRun;
using plumora::testing::runCli;

// Builds one player object as text. The values are pasted in without escaping, so they must not
// hold quotes or backslashes.
std::string player(const std::string& id, const std::string& gender, const std::string& grade) {
  return R"({"id":")" + id + R"(","gender":")" + gender + R"(","grade":")" + grade +
         R"(","priority":0})";
}

// Leaves the previous groups and all count maps empty.
std::string request(int courts, const std::string& players) {
  return R"({"players":[)" + players + R"(],"courtCount":)" + std::to_string(courts) +
         R"(,"previousGroups":[],"partnerCounts":{},"opponentCounts":{},"quartetCounts":{}})";
}

// Two men and two women of grades A and D; on one court they make a mixed game.
const std::string kFourPlayers = player("m1", "남", "A") + "," + player("m2", "남", "D") + "," +
                                 player("w1", "여", "A") + "," + player("w2", "여", "D");

TEST(CliMatch, TheSameRequestAndSeedGiveTheSameBytes) {
  std::string players;
  for (int i = 0; i < 24; ++i) {
    if (i) players += ",";
    // i % 3 gives two men per woman (16 and 8), and the grades cycle through S, A, B, C, D, E.
    players +=
        player("p" + std::to_string(i), i % 3 ? "남" : "여", std::string(1, "SABCDE"[i % 6]));
  }
  const std::string input = request(3, players);
  const CliRun first = runCli("match --seed 7", input);
  const CliRun second = runCli("match --seed 7", input);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  const auto json = plumora::domain::parseJson(first.out);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["slots"].size(), 3u);
}

TEST(CliMatch, PrintsTheResultOrNull) {
  const CliRun mixed = runCli("match --seed 7", request(2, kFourPlayers));
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  const auto json = plumora::domain::parseJson(mixed.out);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["slots"][0]["gameType"], "mixed");
  EXPECT_TRUE((*json)["slots"][1].is_null());

  const std::string threeAndOne = player("a", "남", "A") + "," + player("b", "남", "B") + "," +
                                  player("c", "남", "C") + "," + player("d", "여", "D");
  // Three men and one woman allow no men's, women's or mixed game, so the whole output is null.
  const CliRun none = runCli("match", request(2, threeAndOne));
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "null\n");
}

TEST(CliCommands, BadInputIsOneLineOnStandardErrorAndStatusTwo) {
  struct Case {
    std::string args;
    std::string input;
    std::string says;
  };
  // The arguments go through the shell, so $(printf ...) passes raw line breaks and control bytes,
  // which the message must echo escaped. 21 courts are refused, while the time-limit test runs 20.
  // 100000 nested brackets must end in an ordinary error, and a NUL byte before or after the
  // request makes the input not one JSON value. The CLI binary itself serves as a file that is not
  // a database.
  const Case cases[] = {
      {"match", "{not json", "not one JSON value"},
      {"match", request(1, R"({"id":"a","gender":"x","grade":"A","priority":0})"),
       "unknown gender"},
      {"match", request(1, R"({"id":"a","gender":"남","grade":"A","priority":"0"})"), "priority"},
      {"match", request(21, kFourPlayers), "courtCount"},
      {"match --seed x", request(1, kFourPlayers), "--seed"},
      {"match", std::string(100000, '[') + std::string(100000, ']'), "expected an object"},
      {"match --fast", request(1, kFourPlayers), "unknown flag"},
      {"simulate --participants 3", "", "참가 인원은 4명부터 400명까지 입력해 주세요."},
      {"simulate --participants 401", "", "참가 인원은 4명부터 400명까지 입력해 주세요."},
      {"simulate --participants many", "", "--participants"},
      {"simulate --participants 8 --courts 1,x", "", "--courts"},
      {"simulate --participants 8 --courts 1,1", "", "--courts"},
      {"simulate --participants 8 --rounds 0", "", "--rounds"},
      {"simulate --courts 1,2", "", "--participants"},
      {"simulate --participants 8 --json --verbose", "", "unknown flag"},
      {"match", request(1, kFourPlayers) + std::string(1, '\0') + "junk", "not one JSON value"},
      {"match", std::string(1, '\0') + request(1, kFourPlayers), "not one JSON value"},
      {"match --time-limit-ms -1", request(1, kFourPlayers), "--time-limit-ms"},
      {"match --time-limit-ms soon", request(1, kFourPlayers), "--time-limit-ms"},
      {"match --time-limit-ms", request(1, kFourPlayers), "missing value for --time-limit-ms"},
      // A value with a line break is echoed escaped, on the one line.
      {"simulate --participants \"$(printf '8\\nx')\"", "", "got: 8\\nx"},
      {"match --seed \"$(printf '1\\r\\033[2J')\"", request(1, kFourPlayers), "got: 1\\r\\x1b[2J"},
      {"inspect --db ''", "", "--db must name a database file"},
      {"inspect --db /dev/null", "", "not a database file: /dev/null"},
      {"inspect --db /", "", "not a database file: /"},
      {"inspect --db /no/such/plumora.db", "", "not a database file"},
      {"inspect --db " + std::string(PLUMORA_CLI_PATH), "", "file is not a database"},
  };
  for (const auto& c : cases) {
    const CliRun run = runCli(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_TRUE(run.out.empty()) << c.args;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << " said: " << run.err;
    // The first line break must be the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.args << " said: " << run.err;
  }
}

TEST(CliTimeLimit, AnOverlongRunStopsWithOneLineAndStatusThree) {
  // 400 players, 20 courts and 1000 rounds take longer than 200 ms, so the limit stops the run.
  const CliRun run = runCli(
      "simulate --participants 400 --courts 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20 "
      "--rounds 1000 --time-limit-ms 200");
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(run.out.empty());
  EXPECT_NE(run.err.find("plumora-cli simulate: stopped: the time limit of 200 ms ran out"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

TEST(CliTimeLimit, ZeroMeansNoLimitAndAShortRunIsNotTouched) {
  // 0 turns the limit off, and 60000 ms is far more than a match on four players needs.
  for (const char* limit : {"0", "60000"}) {
    const CliRun run =
        runCli(std::string("match --seed 7 --time-limit-ms ") + limit, request(2, kFourPlayers));
    EXPECT_EQ(run.status, 0) << limit << run.err;
    EXPECT_TRUE(plumora::domain::parseJson(run.out)) << limit;
  }
}

// Runs plumora-cli through the shell with standard error on a terminal of its own;
// answers what that terminal received.
std::string stderrOnTerminal(const std::string& args) {
  int terminal = -1;
  int side = -1;
  // Without a pseudo-terminal the returned text holds no progress frames, so the progress test
  // fails rather than passing silently.
  if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return "no terminal";
  const pid_t child = ::fork();
  if (child == 0) {
    // The child keeps only the terminal's side as standard error, with standard input and output
    // on /dev/null. It closes the master end so that only the parent reads it, and exits with 127
    // if execl fails.
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::dup2(side, STDERR_FILENO);
    ::close(terminal);
    const std::string command = std::string(PLUMORA_CLI_PATH) + " " + args;
    ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(side);
  // The parent has closed its own copy of the side, so reads end once the child's copies are
  // closed.
  std::string shown;
  char buffer[4096];
  // read gives 0 or an error once the other side is gone, and either ends the loop.
  for (ssize_t n; (n = ::read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  ::close(terminal);
  ::waitpid(child, nullptr, 0);
  return shown;
}

// A terminal receives carriage-return progress frames up to 4/4 rounds; a pipe receives nothing on
// standard error.
TEST(CliSimulate, DrawsProgressOnlyWhenStandardErrorIsATerminal) {
  const std::string args = "simulate --participants 8 --courts 1 --rounds 4 --seed 3";
  const std::string shown = stderrOnTerminal(args);
  for (const char* frame :
       {"\r[#######", "1/4 rounds", "\r[##############################]  4/4 rounds"}) {
    EXPECT_NE(shown.find(frame), std::string::npos) << frame << " in " << shown;
  }
  const CliRun piped = runCli(args);
  EXPECT_EQ(piped.status, 0);
  EXPECT_TRUE(piped.err.empty()) << piped.err;
}

TEST(CliSimulate, TheSameSeedGivesTheSameReportApartFromTimings) {
  const std::string args = "simulate --participants 20 --courts 2,4 --rounds 6 --seed 42 --json";
  auto first = plumora::domain::parseJson(runCli(args).out);
  auto second = plumora::domain::parseJson(runCli(args).out);
  ASSERT_TRUE(first && second);
  // The elapsed and slowest-round timings differ between runs, so they are removed before
  // comparing.
  for (auto* report : {&*first, &*second}) {
    report->erase("elapsedMs");
    report->erase("slowestRoundMs");
  }
  EXPECT_EQ(*first, *second);
  // Player ids begin with "sim-" followed by the seed.
  EXPECT_EQ((*first)["players"][0]["id"].get<std::string>().rfind("sim-42-", 0), 0u);
  EXPECT_EQ((*first)["courtCount"], 2);
}

TEST(CliSimulate, SummarisesTheRunForAPerson) {
  // 4.4 participants are accepted and reported as 4, and the output must start with one of three
  // verdicts.
  const CliRun run = runCli("simulate --participants 4.4 --courts 1 --rounds 2 --seed 3");
  ASSERT_EQ(run.status, 0) << run.err;
  const bool hasVerdict = run.out.rfind("PASS", 0) == 0 || run.out.rfind("부분 완료", 0) == 0 ||
                          run.out.rfind("확인 필요", 0) == 0;
  EXPECT_TRUE(hasVerdict) << run.out;
  EXPECT_NE(run.out.find("4명의 무작위 참가자로"), std::string::npos) << run.out;
}

}  // namespace
