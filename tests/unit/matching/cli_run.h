/*
 * Runs the command-line program through the shell with a string as its standard input, and
 * captures its exit code and both output streams. runCli writes the input to a temp file,
 * redirects all three streams through files named by process id and call number, reads them back
 * with slurp, then deletes them.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Runs the real plumora-cli as a child process with the given standard input.
namespace plumora::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline CliRun runCli(const std::string& args, const std::string& input = "") {
  // Counts calls in this process, so two runs in one test never share files; the pid keeps test
  // processes running side by side apart.
  static int calls = 0;
  const std::string base = ::testing::TempDir() + "plumora-cli-" + std::to_string(getpid()) + "-" +
                           std::to_string(++calls);
  std::ofstream(base + ".in", std::ios::binary) << input;
  const std::string command = std::string(PLUMORA_CLI_PATH) + " " + args + " < " + base + ".in > " +
                              base + ".out 2> " + base + ".err";
  const int raw = std::system(command.c_str());
  CliRun run;
  // When the shell did not exit normally, status is -1 instead of an exit code.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = slurp(base + ".out");
  run.err = slurp(base + ".err");
  for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
  return run;
}

}  // namespace plumora::testing
