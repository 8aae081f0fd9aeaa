/*
 * Runs the quit child once for each of three termination signals, each time in a fresh temporary
 * folder: it waits for the child's "changed" line, signals it at once, and then requires a normal
 * exit with status 0 and the changed value in the child's database file.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>

#include "support/child_process.h"
#include "unit/persistence/persistence_harness.h"

namespace plumora::shell {
namespace {

using persistence::testing::DatabaseProbe;
using persistence::testing::TempDir;
using ::plumora::testing::ChildProcess;

TEST(QuitSignals, ATerminationSignalQuitsLikeClosingTheWindowAfterTheLastFlush) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(number));
    TempDir temp;
    ChildProcess child(PLUMORA_QUIT_CHILD, {temp.path().string()});
    // The child prints this only once its storage is ready and the value is set, so the signal
    // always comes after the change.
    ASSERT_EQ(child.readLine(), "changed");
    // At once: well inside the writer's 250 ms period.
    child.signal(number);
    const auto end = child.wait();
    // A nonzero signal means the child died of it instead of quitting through its event loop.
    ASSERT_EQ(end.signal, 0) << "ended by the signal";
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(DatabaseProbe(temp.path() / "plumora.db").storage().at("plumora-players-v1"),
              "[\"late arrival\"]");
  }
}

}  // namespace
}  // namespace plumora::shell
