/*
 * Brings a SQLite database up to a list of schema steps and reports which versions are recorded.
 * applyMigrations makes the schema_migrations table, orders the steps by version and hands each to
 * applyOne, which checks the record, runs the statements and writes the record inside one
 * immediate transaction. The first failing step stops the run; steps committed before it stay
 * applied.
 */
#include "persistence/migrations.h"

#include <algorithm>
#include <string>

namespace plumora::persistence {
namespace {

constexpr std::string_view kCreateRecordTable =
    "CREATE TABLE IF NOT EXISTS schema_migrations ("
    "version INTEGER PRIMARY KEY NOT NULL, description TEXT NOT NULL)";

Outcome<bool> isRecorded(Database& database, int version) {
  auto rows = database.select("SELECT version FROM schema_migrations WHERE version = $1",
                              {std::int64_t{version}});
  if (!rows.ok()) return Failure{rows.error()};
  return !rows.value().empty();
}

// Runs the migration unless it is recorded already; answers whether it ran. The
// check sits inside the write transaction so two processes cannot both apply it.
Outcome<bool> applyOne(Database& database, const Migration& migration) {
  if (auto begun = database.execute("BEGIN IMMEDIATE"); !begun.ok()) return Failure{begun.error()};
  // Rolls back and wraps the error with the step, for example "migration 2
  // (create_plumora_storage_snapshots) failed: " followed by the database's message.
  const auto fail = [&database, &migration](const std::string& error) {
    database.execute("ROLLBACK");
    return Failure{"migration " + std::to_string(migration.version) + " (" +
                   std::string(migration.description) + ") failed: " + error};
  };
  const auto recorded = isRecorded(database, migration.version);
  if (!recorded.ok()) return fail(recorded.error());
  if (!recorded.value()) {
    for (const auto statement : migration.statements) {
      if (auto ran = database.execute(statement); !ran.ok()) return fail(ran.error());
    }
    auto record =
        database.execute("INSERT INTO schema_migrations (version, description) VALUES ($1, $2)",
                         {std::int64_t{migration.version}, std::string(migration.description)});
    if (!record.ok()) return fail(record.error());
  }
  if (auto committed = database.execute("COMMIT"); !committed.ok()) return fail(committed.error());
  // True only when the statements ran in this call; an already recorded version still commits its
  // empty transaction and answers false.
  return !recorded.value();
}

}  // namespace

const std::vector<Migration>& plumoraMigrations() {
  static const std::vector<Migration> migrations = {
      {1,
       "create_plumora_local_storage",
       {"CREATE TABLE IF NOT EXISTS app_storage ("
        "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, updated_at INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS app_meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
        "NULL)"}},
      {2,
       "create_plumora_storage_snapshots",
       {"CREATE TABLE IF NOT EXISTS storage_snapshots ("
        "id INTEGER PRIMARY KEY AUTOINCREMENT, created_at INTEGER NOT NULL, payload TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS storage_snapshots_created_at "
        "ON storage_snapshots(created_at DESC)"}},
  };
  return migrations;
}

Outcome<std::vector<int>> applyMigrations(Database& database,
                                          const std::vector<Migration>& migrations) {
  // The record table is created outside any step's transaction, so it exists even when the first
  // step fails.
  if (auto created = database.execute(kCreateRecordTable); !created.ok()) {
    return Failure{"cannot record migrations: " + created.error()};
  }
  std::vector<const Migration*> ordered;
  for (const auto& migration : migrations) ordered.push_back(&migration);
  // stable_sort keeps list order among equal versions; a later migration whose version is already
  // recorded finds the record and is skipped.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Migration* a, const Migration* b) { return a->version < b->version; });
  std::vector<int> applied;
  for (const Migration* migration : ordered) {
    auto ran = applyOne(database, *migration);
    if (!ran.ok()) return Failure{ran.error()};
    // Only versions that ran are listed, so a database already up to date answers an empty list.
    if (ran.value()) applied.push_back(migration->version);
  }
  return applied;
}

Outcome<std::vector<int>> appliedMigrationVersions(Database& database) {
  // Looking the table up in sqlite_master first lets a database that never ran a migration answer
  // an empty list instead of a failed select.
  auto table = database.select(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'");
  if (!table.ok()) return Failure{table.error()};
  std::vector<int> versions;
  if (table.value().empty()) return versions;
  auto rows = database.select("SELECT version FROM schema_migrations ORDER BY version");
  if (!rows.ok()) return Failure{rows.error()};
  for (const auto& row : rows.value()) {
    // Rows whose version is not stored as an integer are skipped rather than failing the read.
    if (const auto* version = std::get_if<std::int64_t>(&row.at("version"))) {
      versions.push_back(static_cast<int>(*version));
    }
  }
  return versions;
}

}  // namespace plumora::persistence
