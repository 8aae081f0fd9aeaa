/*
 * Tests of SqlService against real database files in a temporary folder: first and repeated
 * starts, bringing older databases in line, binding of values, error texts, which database names
 * are accepted, and how long a connection lives. Every request goes through await on the shared
 * ManualScheduler, so each helper here blocks until the SQL thread's answer is posted back and
 * run. The service is given the folder config/kr.plumora.desktop inside the temporary directory,
 * which does not exist before the first load. DatabaseProbe opens the resulting plumora.db on a
 * connection of its own to check what the service wrote.
 */
#include "persistence/sql_service.h"

#include <gtest/gtest.h>

#include <fstream>

#include "persistence/migrations.h"
#include "persistence/storage_keys.h"
#include "persistence_harness.h"

namespace plumora::persistence {
namespace {

using testing::await;
using testing::DatabaseProbe;
using testing::TempDir;

// A std::string copy of kDatabase so it can serve as the default for const std::string&
// parameters.
const std::string kDb(kDatabase);

class SqlServiceTest : public ::testing::Test {
 protected:
  // Two levels below the temporary folder, so the first load has to create every missing folder on
  // the way.
  std::filesystem::path folder() const { return temp.path() / "config" / "kr.plumora.desktop"; }
  std::filesystem::path file() const { return folder() / "plumora.db"; }

  Outcome<std::string> load(SqlService& service, const std::string& db = kDb) {
    // The lambda captures by reference; await calls it before it returns, so service and db
    // outlive it.
    return await<std::string>(scheduler, [&](auto answer) { service.load(db, answer); });
  }
  Outcome<ExecuteResult> execute(SqlService& service, std::string query,
                                 std::vector<SqlValue> values = {}, const std::string& db = kDb) {
    return await<ExecuteResult>(scheduler,
                                [&](auto answer) { service.execute(db, query, values, answer); });
  }
  Outcome<std::vector<SqlRow>> select(SqlService& service, std::string query,
                                      std::vector<SqlValue> values = {},
                                      const std::string& db = kDb) {
    return await<std::vector<SqlRow>>(
        scheduler, [&](auto answer) { service.select(db, query, values, answer); });
  }
  std::int64_t rowCount(SqlService& service, const std::string& table) {
    // Table names cannot be bound; these come from the test's own fixed list.
    auto rows = select(service, "SELECT count(*) AS n FROM " + table);
    // -1 on failure keeps a failed count apart from an empty table in the comparisons with 0.
    return rows.ok() ? std::get<std::int64_t>(rows.value().front().at("n")) : -1;
  }

  TempDir temp;
  platform::ManualScheduler scheduler;
};

TEST_F(SqlServiceTest, FirstStartCreatesFolderFileBothMigrationsAndEmptyTables) {
  // The folder must not exist yet, so the test shows that load creates it.
  ASSERT_FALSE(std::filesystem::exists(folder()));
  SqlService service(scheduler, folder());
  const auto loaded = load(service);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), kDb);
  EXPECT_TRUE(std::filesystem::is_regular_file(file()));

  for (const std::string table : {"app_storage", "app_meta", "storage_snapshots"}) {
    EXPECT_EQ(rowCount(service, table), 0) << table;
  }
  const auto revision =
      select(service, "SELECT value FROM app_meta WHERE key = 'storage_revision' LIMIT 1");
  ASSERT_TRUE(revision.ok());
  // A fresh database holds no revision row.
  EXPECT_TRUE(revision.value().empty());

  DatabaseProbe probe(file());
  const auto migrations = probe.rows("SELECT version, description FROM schema_migrations");
  // Exactly two migrations are recorded, the local storage table and the snapshots table, and the
  // snapshots' created_at index exists.
  ASSERT_EQ(migrations.size(), 2u);
  EXPECT_EQ(migrations[0].at("description"), SqlValue("create_plumora_local_storage"));
  EXPECT_EQ(migrations[1].at("description"), SqlValue("create_plumora_storage_snapshots"));
  EXPECT_EQ(probe
                .rows("SELECT name FROM sqlite_master WHERE name = "
                      "'storage_snapshots_created_at' AND type = 'index'")
                .size(),
            1u);
}

TEST_F(SqlServiceTest, SecondStartAppliesNothingAndChangesNothing) {
  {
    SqlService first(scheduler, folder());
    ASSERT_TRUE(load(first).ok());
    ASSERT_TRUE(execute(first,
                        "INSERT INTO app_storage (key, value, updated_at) VALUES ($1, $2, $3)",
                        {"plumora-players-v1", "[]", std::int64_t{5}})
                    .ok());
  }
  SqlService second(scheduler, folder());
  ASSERT_TRUE(load(second).ok());
  // total_changes counts every row this connection changed since it was opened.
  const auto changes = select(second, "SELECT total_changes() AS n");
  ASSERT_TRUE(changes.ok());
  // Zero changes on the new connection means the second start wrote nothing, migrations included.
  EXPECT_EQ(changes.value().front().at("n"), SqlValue(std::int64_t{0}));
  EXPECT_EQ(rowCount(second, "app_storage"), 1);
  // The row written by the first service survives and no migration was recorded twice.
  EXPECT_EQ(rowCount(second, "schema_migrations"), 2);
}

// Databases left by earlier builds or made by hand are brought in line.
TEST_F(SqlServiceTest, BringsOlderDatabasesInLineWithoutLosingData) {
  // Each case builds an older database by hand; a load must then end with both migrations
  // recorded, the revision row kept and no snapshot added.
  const std::vector<std::pair<std::string, std::function<void(Database&)>>> cases = {
      {"only version 1 applied",
       [](Database& database) {
         // Only the first migration, so the second is left for the service to apply.
         ASSERT_TRUE(applyMigrations(database, {plumoraMigrations()[0]}).ok());
       }},
      {"tables without a record of migrations",
       [](Database& database) {
         // Runs every statement of every migration directly, so the tables exist while
         // applyMigrations has recorded nothing.
         for (const auto& migration : plumoraMigrations()) {
           for (const auto statement : migration.statements) {
             ASSERT_TRUE(database.execute(statement).ok());
           }
         }
       }},
  };
  for (const auto& [name, prepare] : cases) {
    SCOPED_TRACE(name);
    // Each case starts from an empty folder so the previous case's file does not carry over.
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    {
      auto database = Database::open(file(), OpenMode::ReadWriteCreate);
      ASSERT_TRUE(database.ok());
      prepare(database.value());
      // The revision '7' is the data that must survive being brought in line.
      ASSERT_TRUE(database.value()
                      .execute("INSERT INTO app_meta (key, value) VALUES ('storage_revision', '7')")
                      .ok());
    }
    SqlService service(scheduler, folder());
    ASSERT_TRUE(load(service).ok());
    DatabaseProbe probe(file());
    EXPECT_EQ(probe.rows("SELECT version FROM schema_migrations ORDER BY version").size(), 2u);
    EXPECT_EQ(probe.revision(), "7");
    EXPECT_EQ(probe.snapshotIds().size(), 0u);
  }
}

TEST_F(SqlServiceTest, AMigrationIsRecordedOnlyWhenAllItsStatementsSucceeded) {
  // Version 2's second statement creates app_meta, which migration 1 already made, so it fails
  // after half_done was created.
  const std::vector<Migration> migrations = {
      plumoraMigrations()[0],
      {2, "broken", {"CREATE TABLE half_done (x INTEGER)", "CREATE TABLE app_meta (x)"}}};
  // The third argument replaces the default migrations with this list.
  SqlService service(scheduler, folder(), migrations);
  const auto loaded = load(service);
  ASSERT_FALSE(loaded.ok());
  // The error text names the failed migration by version and description.
  EXPECT_NE(loaded.error().find("migration 2 (broken) failed"), std::string::npos);
  // A database whose migration failed is not served.
  EXPECT_FALSE(execute(service, "DELETE FROM app_meta").ok());

  DatabaseProbe probe(file());
  EXPECT_EQ(probe.rows("SELECT version FROM schema_migrations").size(), 1u);
  // half_done is gone, so the failed migration's first statement was undone together with the
  // failure.
  EXPECT_TRUE(probe.rows("SELECT name FROM sqlite_master WHERE name = 'half_done'").empty());
}

TEST_F(SqlServiceTest, BindsTextsAndNumbersAndAnswersTypedRows) {
  SqlService service(scheduler, folder());
  ASSERT_TRUE(load(service).ok());
  ASSERT_TRUE(execute(service, "CREATE TABLE probe (t TEXT, i INTEGER, r REAL, n TEXT)").ok());
  // Were this text pasted into the SQL it would drop app_meta; bound as a value it must arrive as
  // plain text.
  const std::string hostile = "x'); DROP TABLE app_meta; --";
  // $1 to $4 bind a text, an integer beyond the 32-bit range, a real and a null.
  const auto inserted = execute(service, "INSERT INTO probe (t, i, r, n) VALUES ($1, $2, $3, $4)",
                                {hostile, std::int64_t{1'700'000'000'123}, 2.5, nullptr});
  ASSERT_TRUE(inserted.ok()) << inserted.error();
  EXPECT_EQ(inserted.value(), (ExecuteResult{1, 1}));
  // The ? placeholder is accepted as well, and non-ASCII text binds unchanged.
  ASSERT_TRUE(execute(service, "INSERT INTO probe (t) VALUES (?)", {"둘째"}).ok());

  const auto rows = select(service, "SELECT t, i, r, n FROM probe WHERE i = $1 OR t = $2",
                           {std::int64_t{1'700'000'000'123}, "둘째"});
  ASSERT_TRUE(rows.ok()) << rows.error();
  ASSERT_EQ(rows.value().size(), 2u);
  // Each column comes back as the type it was bound with, the null as nullptr.
  EXPECT_EQ(
      rows.value()[0],
      (SqlRow{{"t", hostile}, {"i", std::int64_t{1'700'000'000'123}}, {"r", 2.5}, {"n", nullptr}}));
  EXPECT_EQ(rows.value()[1].at("t"), SqlValue("둘째"));
  EXPECT_EQ(rowCount(service, "app_meta"), 0);  // the text stayed a text

  const auto updated = execute(service, "UPDATE probe SET i = i + 1");
  ASSERT_TRUE(updated.ok());
  // Both rows of probe change, so rowsAffected is 2.
  EXPECT_EQ(updated.value().rowsAffected, 2);
  const auto schema = execute(service, "CREATE TABLE other (x)");
  ASSERT_TRUE(schema.ok());
  // A schema statement changes no rows, so rowsAffected is 0.
  EXPECT_EQ(schema.value().rowsAffected, 0);
}

TEST_F(SqlServiceTest, FailedRequestsAnswerAnErrorText) {
  SqlService service(scheduler, folder());
  ASSERT_TRUE(load(service).ok());
  struct Case {
    std::string name;
    std::string db;
    std::string query;
    std::vector<SqlValue> values;
    std::string errorPart;
  };
  // Each case must fail for execute and for select alike, and the error text must contain
  // errorPart.
  const std::vector<Case> cases = {
      {"database never loaded", "sqlite:other.db", "SELECT 1", {}, "not loaded"},
      {"syntax error", kDb, "SELEC 1", {}, "syntax error"},
      {"missing table", kDb, "SELECT * FROM nowhere", {}, "no such table"},
      {"two statements", kDb, "SELECT 1; DELETE FROM app_meta", {}, "exactly one statement"},
      {"placeholder without value", kDb, "SELECT $1, $2", {"a"}, "placeholder 2"},
      {"value without placeholder", kDb, "SELECT $1", {"a", "b"}, "2 values given for 1"},
      {"constraint", kDb, "INSERT INTO app_meta (key, value) VALUES ($1, NULL)", {"k"}, "NOT NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto executed = execute(service, c.query, c.values, c.db);
    ASSERT_FALSE(executed.ok());
    EXPECT_NE(executed.error().find(c.errorPart), std::string::npos) << executed.error();
    // select must fail too; its text is not checked.
    EXPECT_FALSE(select(service, c.query, c.values, c.db).ok());
  }
}

TEST_F(SqlServiceTest, OnlyPlainFileNamesInsideTheFolderCanBeLoaded) {
  SqlService service(scheduler, folder());
  // Accepted names carry the sqlite: prefix and name a plain file in the folder, so a bare file
  // name, an empty name, parent references, absolute paths, the in-memory name and backslashes are
  // all refused.
  for (const std::string db : {"plumora.db", "sqlite:", "sqlite:../escape.db", "sqlite:/tmp/x.db",
                               "sqlite:..", "sqlite::memory:", "sqlite:sub\\x.db"}) {
    SCOPED_TRACE(db);
    const auto loaded = load(service, db);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("not a database of this application"), std::string::npos);
  }
  // The refused ../escape.db must not have been created one level up.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "config" / "escape.db"));
}

TEST_F(SqlServiceTest, LoadingTwiceSharesTheConnectionAndCloseEndsIt) {
  SqlService service(scheduler, folder());
  ASSERT_TRUE(load(service).ok());
  // A second load of the same name still sees the row inserted before it, so the connection was
  // kept.
  ASSERT_TRUE(execute(service, "INSERT INTO app_meta (key, value) VALUES ('a', '1')").ok());
  ASSERT_TRUE(load(service).ok());
  EXPECT_EQ(rowCount(service, "app_meta"), 1);

  const auto closed = await<Done>(scheduler, [&](auto answer) { service.close(kDb, answer); });
  EXPECT_TRUE(closed.ok());
  const auto afterClose = select(service, "SELECT 1");
  ASSERT_FALSE(afterClose.ok());
  EXPECT_NE(afterClose.error().find("not loaded"), std::string::npos);
  // Closing a database that is already closed answers a failure.
  EXPECT_FALSE(await<Done>(scheduler, [&](auto answer) { service.close(kDb, answer); }).ok());
}

TEST_F(SqlServiceTest, PreloadOpensTheDatabaseBeforeAnyRequest) {
  SqlService service(scheduler, folder());
  // preload answers directly instead of through an answer callback.
  const auto preloaded = service.preload(kDb);
  ASSERT_TRUE(preloaded.ok()) << preloaded.error();
  EXPECT_EQ(rowCount(service, "storage_snapshots"), 0);

  // A folder that cannot be made fails the start.
  std::filesystem::create_directories(temp.path() / "blocked");
  // A regular file named file makes blocked/file/inside impossible to create as a folder.
  std::ofstream(temp.path() / "blocked" / "file") << "x";
  SqlService blocked(scheduler, temp.path() / "blocked" / "file" / "inside");
  EXPECT_FALSE(blocked.preload(kDb).ok());
}

TEST_F(SqlServiceTest, AFileThatIsNotADatabaseFailsToLoad) {
  std::filesystem::create_directories(folder());
  // A text file at the database path must fail the load with a not-a-database error.
  std::ofstream(file()) << "this is not a database, just some text long enough to be read";
  SqlService service(scheduler, folder());
  const auto loaded = load(service);
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("not a database"), std::string::npos) << loaded.error();
}

}  // namespace
}  // namespace plumora::persistence
