#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "domain/json_codec.h"

// Runs the real plumora-cli as a child process with the given standard input.
namespace {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

CliRun runCli(const std::string& args, const std::string& input = "") {
  static int calls = 0;
  const std::string base = ::testing::TempDir() + "plumora-cli-" + std::to_string(getpid()) + "-" +
                           std::to_string(++calls);
  std::ofstream(base + ".in", std::ios::binary) << input;
  const std::string command = std::string(PLUMORA_CLI_PATH) + " " + args + " < " + base + ".in > " +
                              base + ".out 2> " + base + ".err";
  const int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = slurp(base + ".out");
  run.err = slurp(base + ".err");
  for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
  return run;
}

std::string player(const std::string& id, const std::string& gender, const std::string& grade) {
  return R"({"id":")" + id + R"(","gender":")" + gender + R"(","grade":")" + grade +
         R"(","priority":0})";
}

std::string request(int courts, const std::string& players) {
  return R"({"players":[)" + players + R"(],"courtCount":)" + std::to_string(courts) +
         R"(,"previousGroups":[],"partnerCounts":{},"opponentCounts":{},"quartetCounts":{}})";
}

const std::string kFourPlayers = player("m1", "남", "A") + "," + player("m2", "남", "D") + "," +
                                 player("w1", "여", "A") + "," + player("w2", "여", "D");

TEST(CliMatch, TheSameRequestAndSeedGiveTheSameBytes) {
  std::string players;
  for (int i = 0; i < 24; ++i) {
    if (i) players += ",";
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
  };
  for (const auto& c : cases) {
    const CliRun run = runCli(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_TRUE(run.out.empty()) << c.args;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << " said: " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.args << " said: " << run.err;
  }
}

TEST(CliSimulate, TheSameSeedGivesTheSameReportApartFromTimings) {
  const std::string args = "simulate --participants 20 --courts 2,4 --rounds 6 --seed 42 --json";
  auto first = plumora::domain::parseJson(runCli(args).out);
  auto second = plumora::domain::parseJson(runCli(args).out);
  ASSERT_TRUE(first && second);
  for (auto* report : {&*first, &*second}) {
    report->erase("elapsedMs");
    report->erase("slowestRoundMs");
  }
  EXPECT_EQ(*first, *second);
  EXPECT_EQ((*first)["players"][0]["id"].get<std::string>().rfind("sim-42-", 0), 0u);
  EXPECT_EQ((*first)["courtCount"], 2);
}

TEST(CliSimulate, SummarisesTheRunForAPerson) {
  const CliRun run = runCli("simulate --participants 4.4 --courts 1 --rounds 2 --seed 3");
  ASSERT_EQ(run.status, 0) << run.err;
  const bool hasVerdict = run.out.rfind("PASS", 0) == 0 || run.out.rfind("부분 완료", 0) == 0 ||
                          run.out.rfind("확인 필요", 0) == 0;
  EXPECT_TRUE(hasVerdict) << run.out;
  EXPECT_NE(run.out.find("4명의 무작위 참가자로"), std::string::npos) << run.out;
}

}  // namespace
