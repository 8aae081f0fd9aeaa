#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "unit/persistence/persistence_harness.h"

namespace plumora::shell {
namespace {

using persistence::testing::DatabaseProbe;
using persistence::testing::TempDir;

TEST(QuitSignals, ATerminationSignalQuitsLikeClosingTheWindowAfterTheLastFlush) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    TempDir temp;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(pipeEnds[1], STDOUT_FILENO);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      ::execl(PLUMORA_QUIT_CHILD, PLUMORA_QUIT_CHILD, temp.path().c_str(), nullptr);
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    FILE* output = ::fdopen(pipeEnds[0], "r");
    char line[64] = {};
    const bool changed = std::fgets(line, sizeof line, output) != nullptr;
    // At once: well inside the writer's 250 ms period.
    ::kill(child, number);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::fclose(output);
    ASSERT_TRUE(changed);
    EXPECT_EQ(std::string(line), "changed\n");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(DatabaseProbe(temp.path() / "plumora.db").storage().at("plumora-players-v1"),
              "[\"late arrival\"]");
  }
}

}  // namespace
}  // namespace plumora::shell
