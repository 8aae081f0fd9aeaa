#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "persistence/config_directory.h"
#include "persistence/database_inspection.h"
#include "persistence/storage_keys.h"
#include "persistence/store_file.h"
#include "persistence_harness.h"
#include "support/child_process.h"

namespace plumora::persistence {
namespace {

using ::plumora::testing::ChildProcess;
using testing::DatabaseProbe;
using testing::TempDir;

// The flushing child process, killed with SIGKILL once it has said `lines` lines.
void runChildAndKill(const std::filesystem::path& folder, int lines) {
  ChildProcess child(PLUMORA_FLUSH_CHILD, {folder.string()});
  int read = 0;
  while (read < lines && child.readLine()) ++read;
  child.signal(SIGKILL);
  const auto end = child.wait();
  ASSERT_EQ(read, lines) << "the child ended before it was killed";
  EXPECT_EQ(end.signal, SIGKILL);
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

// The first-copy child over `folder`, killing itself before statement `killAt`
// (0: never); answers how it ended and what it printed.
std::pair<ChildProcess::End, std::string> runFirstCopyChild(const std::filesystem::path& folder,
                                                            int killAt) {
  ChildProcess child(PLUMORA_FIRST_COPY_CHILD, {folder.string(), std::to_string(killAt)});
  std::string output = child.readAll();
  return {child.wait(), std::move(output)};
}

// An evening in the operator's store file, as a start finds it next to a new database.
MemoryWorkingStore::Entries eveningInStore() {
  MemoryWorkingStore::Entries entries;
  for (const char* name : {"players", "courts", "current-match", "game-history",
                           "saved-player-profiles", "raffle-winners", "shuttle-rule"}) {
    const std::string key = "plumora-" + std::string(name) + "-v1";
    entries.emplace_back(key, SharedText("{\"pad\":\"" + std::string(200, name[0]) + "\"}"));
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

std::map<std::string, std::string> asRows(const MemoryWorkingStore::Entries& entries) {
  std::map<std::string, std::string> rows;
  for (const auto& [key, text] : entries) rows[key] = text.str();
  return rows;
}

std::vector<std::string> keysOf(const std::map<std::string, std::string>& rows) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : rows) keys.push_back(key);
  return keys;
}

TEST(StorageCrash, AKillAtAnyPointOfTheFirstCopyLosesNoKey) {
  const auto evening = eveningInStore();
  const auto prepare = [&evening](const TempDir& temp) {
    ASSERT_TRUE(writeStoreFile(temp.path() / kOperatorStoreFileName, evening).ok());
  };

  int statements = 0;
  {
    TempDir temp;
    prepare(temp);
    const auto [end, output] = runFirstCopyChild(temp.path(), 0);
    ASSERT_EQ(end.exitStatus, 0);
    ASSERT_EQ(std::sscanf(output.c_str(), "statements %d", &statements), 1);
  }
  ASSERT_GT(statements, 10);

  // Killed just before each statement of a whole start in turn, then started again.
  for (int killAt = 1; killAt <= statements; ++killAt) {
    SCOPED_TRACE("killed before statement " + std::to_string(killAt));
    TempDir temp;
    prepare(temp);
    ASSERT_EQ(runFirstCopyChild(temp.path(), killAt).first.signal, SIGKILL);
    ASSERT_EQ(runFirstCopyChild(temp.path(), 0).first.exitStatus, 0);

    const auto store = readStoreFile(temp.path() / kOperatorStoreFileName);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(keysOf(asRows(store.value())), keysOf(asRows(evening))) << "in the working store";
    EXPECT_TRUE(asRows(store.value()) == asRows(evening)) << "in the working store";
    DatabaseProbe probe(temp.path() / "plumora.db");
    EXPECT_EQ(keysOf(probe.storage()), keysOf(asRows(evening))) << "in the database";
    EXPECT_TRUE(probe.storage() == asRows(evening)) << "in the database";
    EXPECT_TRUE(probe.revision().has_value());
    EXPECT_EQ(probe.snapshotIds().size(), 1u);
  }
}

}  // namespace
}  // namespace plumora::persistence
