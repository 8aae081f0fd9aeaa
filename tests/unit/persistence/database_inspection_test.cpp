/*
 * Checks inspectDatabase, which reports a database's applied migrations, storage rows, revision
 * and snapshots as JSON. Each test builds a file with Database::open, applyMigrations and
 * flushEntries, then compares the report. The tests also check that inspecting leaves the file's
 * bytes unchanged, leaves no side files behind and never creates a missing file, and that paths
 * which are not database files are refused.
 */
#include "persistence/database_inspection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "persistence/migrations.h"
#include "persistence/mirror_sql.h"
#include "persistence_harness.h"

namespace plumora::persistence {
namespace {

using InspectionJson = nlohmann::ordered_json;
using testing::TempDir;

// Reads the whole file as raw bytes, so two reads can be compared for any change.
std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(DatabaseInspection, ReportsMigrationsRowsRevisionAndSnapshotsNewestFirst) {
  TempDir temp;
  const auto file = temp.path() / "plumora.db";
  {
    auto database = Database::open(file, OpenMode::ReadWriteCreate);
    ASSERT_TRUE(database.ok());
    ASSERT_TRUE(applyMigrations(database.value(), plumoraMigrations()).ok());
    const EntryMap first = {{"plumora-players-v1", "[\"김\"]"}, {"plumora-courts-v1", "{}"}};
    const EntryMap second = {{"plumora-players-v1", "[\"김\",\"이\"]"}};
    // The first flush writes two keys at time 1000. The second takes the first as its baseline and
    // holds only players, with a longer text, at 2000, so courts is gone afterwards and a second
    // snapshot exists.
    ASSERT_TRUE(flushEntries(database.value(), {}, first, 1000).ok());
    ASSERT_TRUE(flushEntries(database.value(), first, second, 2000).ok());
    // Leave the content in the main file so the byte comparison below means something.
    ASSERT_TRUE(database.value().execute("PRAGMA wal_checkpoint(TRUNCATE)").ok());
  }
  const std::string before = bytesOf(file);
  const auto report = inspectDatabase(file);
  ASSERT_TRUE(report.ok()) << report.error();
  // valueLength 13 is the UTF-8 byte length of ["김","이"]: two Hangul syllables of 3 bytes each
  // plus 7 ASCII bytes. storageRevision is the last flush time as a string, and snapshots list the
  // newest id first.
  EXPECT_EQ(report.value(), InspectionJson::parse(R"({"migrations": [1, 2],
                            "storage": [{"key": "plumora-players-v1", "updatedAt": 2000,
                                         "valueLength": 13}],
                            "storageRevision": "2000",
                            "snapshots": [2, 1]})"));
  // Inspection must not write: the main file's bytes stay the same and no -wal, -shm or -journal
  // file is left beside it.
  EXPECT_EQ(bytesOf(file), before);
  for (const char* beside : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(file.string() + beside)) << beside;
  }
}

TEST(DatabaseInspection, SeesWhatARunningWriterCommittedToItsLog) {
  TempDir temp;
  const auto file = temp.path() / "plumora.db";
  auto writer = Database::open(file, OpenMode::ReadWriteCreate);
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(applyMigrations(writer.value(), plumoraMigrations()).ok());
  ASSERT_TRUE(flushEntries(writer.value(), {}, {{"plumora-players-v1", "[]"}}, 1000).ok());
  // The writer stays open and no checkpoint has run, so the report must also read what was
  // committed to the log rather than only the main file.
  const auto report = inspectDatabase(file);
  ASSERT_TRUE(report.ok()) << report.error();
  EXPECT_EQ(report.value()["storageRevision"], "1000");
  EXPECT_EQ(report.value()["storage"].size(), 1u);
}

TEST(DatabaseInspection, RefusesWhatIsNotAnExistingRegularFile) {
  TempDir temp;
  const auto fifo = temp.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(temp.path() / "text.db") << "not a database";
  // The paths are an empty path, a directory, a FIFO, a device, a missing file and a text file;
  // each must fail.
  for (const std::filesystem::path& path :
       {std::filesystem::path(), temp.path(), fifo, std::filesystem::path("/dev/null"),
        temp.path() / "missing.db", temp.path() / "text.db"}) {
    EXPECT_FALSE(inspectDatabase(path).ok()) << path;
  }
  // A failed inspection of a missing path must not create it as an empty database.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing.db"));
}

TEST(DatabaseInspection, AnEmptyDatabaseHasNothingAndAMissingFileIsNotCreated) {
  TempDir temp;
  { ASSERT_TRUE(Database::open(temp.path() / "empty.db", OpenMode::ReadWriteCreate).ok()); }
  const auto empty = inspectDatabase(temp.path() / "empty.db");
  ASSERT_TRUE(empty.ok()) << empty.error();
  // A database with no tables still reports without error: empty lists and a null revision.
  EXPECT_EQ(empty.value(), InspectionJson::parse(R"({"migrations": [], "storage": [],
                                           "storageRevision": null, "snapshots": []})"));

  EXPECT_FALSE(inspectDatabase(temp.path() / "missing.db").ok());
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "missing.db"));
}

}  // namespace
}  // namespace plumora::persistence
