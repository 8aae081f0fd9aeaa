#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "domain/json_codec.h"
#include "persistence/database_inspection.h"
#include "persistence/storage_keys.h"
#include "persistence_harness.h"

namespace plumora::persistence {
namespace {

using testing::DatabaseProbe;
using testing::TempDir;

// The flushing child process, killed with SIGKILL once it has said `lines` lines.
void runChildAndKill(const std::filesystem::path& folder, int lines) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::execl(PLUMORA_FLUSH_CHILD, PLUMORA_FLUSH_CHILD, folder.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  FILE* output = ::fdopen(pipeEnds[0], "r");
  char* line = nullptr;
  std::size_t capacity = 0;
  int read = 0;
  while (read<lines&& ::getline(&line, &capacity, output)> 0) ++read;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::free(line);
  std::fclose(output);
  ASSERT_EQ(read, lines) << "the child ended before it was killed";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

void expectSoundDatabase(const std::filesystem::path& file) {
  DatabaseProbe probe(file);
  const auto integrity = probe.rows("PRAGMA integrity_check");
  ASSERT_EQ(integrity.size(), 1u);
  EXPECT_EQ(integrity.front().at("integrity_check"), SqlValue("ok"));

  // The kill may come before any table exists; the report copes with that.
  const auto report = inspectDatabase(file);
  ASSERT_TRUE(report.ok()) << report.error();
  // A migration is there whole or not at all.
  const auto versions = report.value()["migrations"].size();
  const auto objects = probe.rows(
      "SELECT name FROM sqlite_master WHERE name IN ('app_storage', 'app_meta', "
      "'storage_snapshots', 'storage_snapshots_created_at')");
  EXPECT_EQ(objects.size(), versions * 2);
  if (versions == 0) return;

  for (const auto& [key, value] : probe.storage()) {
    const auto json = domain::parseJson(value);
    ASSERT_TRUE(json && json->contains("pad")) << key << " holds a partial value";
  }
  // At most one snapshot beyond the retention: the kill may fall before the trim.
  EXPECT_LE(report.value()["snapshots"].size(), 21u);
}

TEST(StorageCrash, KillingTheProcessMidFlushNeverLeavesABrokenDatabase) {
  TempDir temp;
  const auto file = temp.path() / "plumora.db";
  // Killed while opening and migrating a new database, then during runs of flushes
  // on the same file, each run starting from what the previous one left.
  for (const int lines : {1, 2, 3, 5, 8, 13}) {
    SCOPED_TRACE("killed after line " + std::to_string(lines));
    runChildAndKill(temp.path(), lines);
    if (std::filesystem::exists(file)) expectSoundDatabase(file);
  }
  DatabaseProbe probe(file);
  EXPECT_EQ(probe.rows("SELECT version FROM schema_migrations").size(), 2u);
  EXPECT_TRUE(probe.revision().has_value());
}

TEST(StorageCrash, KillingTheProcessWhileItCreatesTheDatabaseLeavesNoHalfMigration) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    TempDir temp;
    runChildAndKill(temp.path(), 1);  // it has just begun to open the database
    const auto file = temp.path() / "plumora.db";
    if (std::filesystem::exists(file)) expectSoundDatabase(file);

    platform::ManualScheduler scheduler;
    SqlService service(scheduler, temp.path());
    ASSERT_TRUE(service.preload(std::string(kDatabase)).ok());
    EXPECT_EQ(DatabaseProbe(file).rows("SELECT version FROM schema_migrations").size(), 2u);
  }
}

}  // namespace
}  // namespace plumora::persistence
