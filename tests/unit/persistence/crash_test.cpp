#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child/change_script.h"
#include "domain/json_codec.h"
#include "persistence/config_directory.h"
#include "persistence/database_inspection.h"
#include "persistence/mirror_sql.h"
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

// ---- kills at random points after changes ----

// The serial each changed key holds, or none when the key is absent.
using ChangedState = std::map<std::string, std::optional<std::int64_t>>;

struct AppliedChange {
  std::int64_t serial = 0;
  std::int64_t atMicros = 0;  // monotonic clock, shared by both processes
};

std::int64_t monotonicMicrosNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

// The child's account of a run: its changes and when its flushes committed.
struct ChildRun {
  std::vector<AppliedChange> applied;
  std::vector<std::int64_t> flushedAt;

  void read(const std::string& line);
};

std::optional<AppliedChange> appliedChangeOf(const std::string& line) {
  long long serial = 0;
  long long at = 0;
  if (std::sscanf(line.c_str(), "applied %lld %lld", &serial, &at) != 2) return std::nullopt;
  return AppliedChange{serial, at};
}

void ChildRun::read(const std::string& line) {
  if (const auto change = appliedChangeOf(line)) applied.push_back(*change);
  long long at = 0;
  if (std::sscanf(line.c_str(), "flushed %lld", &at) == 1) flushedAt.push_back(at);
}

// What the database holds of the changed keys; every row must be one whole text of
// the script.
ChangedState changedStateIn(const std::filesystem::path& file) {
  ChangedState state;
  for (const auto key : ::plumora::persistence::testing::kChangedKeys) state[std::string(key)];
  if (!std::filesystem::exists(file)) return state;
  for (const auto& [key, stored] : DatabaseProbe(file).storage()) {
    const std::string text(valueOfStored(stored));
    const auto serial = ::plumora::persistence::testing::serialOf(text);
    EXPECT_TRUE(serial && text == ::plumora::persistence::testing::changedText(*serial))
        << key << " holds a partial or foreign text";
    if (serial) state[key] = serial;
  }
  return state;
}

ChangedState afterChanges(ChangedState state, std::int64_t first, std::int64_t count) {
  for (std::int64_t serial = first; serial < first + count; ++serial) {
    auto& held = state[std::string(::plumora::persistence::testing::changedKey(serial))];
    held = ::plumora::persistence::testing::changeRemoves(serial) ? std::nullopt
                                                                  : std::optional(serial);
  }
  return state;
}

// How many of the run's changes the database holds: the database must hold the state
// after some number of them (a flush takes all of a moment's store or nothing), and
// the number must take in every change made 100 ms or more before the kill.
void expectEveryChangeOlderThan100MsKept(const std::filesystem::path& file,
                                         const ChangedState& before, std::int64_t first,
                                         const ChildRun& run, std::int64_t killedAt) {
  const auto& applied = run.applied;
  const auto held = changedStateIn(file);
  std::int64_t required = 0;
  for (const auto& change : applied) {
    if (change.atMicros <= killedAt - 100'000) required = change.serial - first + 1;
  }
  // One more change may have been made without being printed.
  std::optional<std::int64_t> kept;
  for (std::int64_t count = static_cast<std::int64_t>(applied.size()) + 1; count >= 0; --count) {
    if (afterChanges(before, first, count) == held) {
      kept = count;
      break;
    }
  }
  ASSERT_TRUE(kept) << "the database holds no state the store ever had";
  const auto msBefore = [killedAt](std::int64_t at) {
    return " " + std::to_string((killedAt - at) / 1000);
  };
  std::string changes;
  for (const auto& change : applied) changes += msBefore(change.atMicros);
  std::string flushes;
  for (const auto at : run.flushedAt) flushes += msBefore(at);
  EXPECT_GE(*kept, required) << "a change made 100 ms or more before the kill was lost; so many "
                                "ms before it the changes were made:"
                             << changes << "; and flushes committed:" << flushes;
}

void expectIntegrity(const std::filesystem::path& file) {
  const auto integrity = DatabaseProbe(file).rows("PRAGMA integrity_check");
  ASSERT_EQ(integrity.size(), 1u);
  EXPECT_EQ(integrity.front().at("integrity_check"), SqlValue("ok"));
}

// A folder in memory when the machine has one: a killed process loses nothing the
// system holds for its files, so waiting for the disk to sync adds nothing here, and on a
// shared machine how long a sync takes is other programs' doing.
std::filesystem::path folderForKills() {
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
}

// The child keeps changing its store, a change every 0 to 10 ms; it is killed 0 to
// 120 ms after its first few changes (where the kill falls in real time is the point,
// hence the sleep), and started again on what it left.
TEST(StorageCrash, EveryChangeMadeAtLeast100MsBeforeAKillSurvivesIt) {
  TempDir temp(folderForKills());
  const auto file = temp.path() / "plumora.db";
  std::mt19937 random(20240611);
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE("kill " + std::to_string(run + 1));
    const auto before = changedStateIn(file);
    const std::int64_t first = (run + 1) * 10'000;
    ChildProcess child(PLUMORA_CHANGE_CHILD, {temp.path().string(), std::to_string(first)});
    ASSERT_EQ(child.readLine(), "started");
    ChildRun childRun;
    const auto changesBeforeKill = 1 + random() % 6;
    while (childRun.applied.size() < changesBeforeKill) {
      const auto line = child.readLine();
      ASSERT_TRUE(line) << "the child ended before it was killed";
      childRun.read(*line);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 121));
    const std::int64_t killedAt = monotonicMicrosNow();
    child.signal(SIGKILL);
    ASSERT_EQ(child.wait().signal, SIGKILL);
    while (const auto line = child.readLine()) childRun.read(*line);

    expectIntegrity(file);
    expectEveryChangeOlderThan100MsKept(file, before, first, childRun, killedAt);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace plumora::persistence
