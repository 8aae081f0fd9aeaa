/*
 * Opens a database file read-only and gathers its applied migrations, storage keys with their
 * value sizes, storage revision and snapshot ids into one JSON object. It reads the table list
 * first, so each query runs only against a table that exists; a missing table gives an empty list.
 * Any query failure fails the whole inspection with that query's error.
 */
#include "persistence/database_inspection.h"

#include <set>
#include <string>

#include "persistence/migrations.h"
#include "persistence/sqlite_database.h"

namespace plumora::persistence {

using InspectionJson = nlohmann::ordered_json;

namespace {

// Maps SQL column values to JSON; any other SqlValue alternative becomes JSON null.
InspectionJson jsonOf(const SqlValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return nullptr;
}

Outcome<std::set<std::string>> tableNames(Database& database) {
  auto rows = database.select("SELECT name FROM sqlite_master WHERE type = 'table'");
  if (!rows.ok()) return Failure{rows.error()};
  std::set<std::string> names;
  for (const auto& row : rows.value()) names.insert(jsonOf(row.at("name")).get<std::string>());
  return names;
}

// Answers the rows of `query` turned into JSON, or an empty list when `table` is
// missing.
Outcome<InspectionJson> rowsOf(Database& database, const std::set<std::string>& tables,
                               const std::string& table, std::string_view query) {
  InspectionJson list = InspectionJson::array();
  if (!tables.contains(table)) return list;
  auto rows = database.select(query);
  if (!rows.ok()) return Failure{rows.error()};
  for (const auto& row : rows.value()) {
    InspectionJson object = InspectionJson::object();
    // Each row becomes an object keyed by its column names, such as {"key":..., "valueLength":...,
    // "updatedAt":...}.
    for (const auto& [column, value] : row) object[column] = jsonOf(value);
    list.push_back(std::move(object));
  }
  return list;
}

}  // namespace

Outcome<InspectionJson> inspectDatabase(const std::filesystem::path& file) {
  // An empty name would open a private temporary database, and a device or a pipe is
  // no database; only a regular file (or a link to one) is looked at.
  if (file.empty()) return Failure{"no database file named"};
  std::error_code error;
  // The error_code overload keeps a missing or unreadable path from throwing, so it simply reads
  // as not a regular file.
  if (!std::filesystem::is_regular_file(file, error)) {
    return Failure{"not a database file: " + file.string()};
  }
  auto opened = Database::open(file, OpenMode::ReadOnly);
  if (!opened.ok()) return Failure{opened.error()};
  Database& database = opened.value();
  auto tables = tableNames(database);
  if (!tables.ok()) return Failure{tables.error()};
  auto versions = appliedMigrationVersions(database);
  if (!versions.ok()) return Failure{versions.error()};
  // length(CAST(value AS BLOB)) counts bytes, not characters: the value "é" in UTF-8 has length 2.
  auto storage = rowsOf(database, tables.value(), "app_storage",
                        "SELECT key, length(CAST(value AS BLOB)) AS valueLength, "
                        "updated_at AS updatedAt FROM app_storage ORDER BY key");
  auto revision = rowsOf(database, tables.value(), "app_meta",
                         "SELECT value FROM app_meta WHERE key = 'storage_revision' LIMIT 1");
  auto snapshots = rowsOf(database, tables.value(), "storage_snapshots",
                          "SELECT id FROM storage_snapshots ORDER BY id DESC");
  // All three queries run before any result is checked, and the first failure in this order is the
  // one reported.
  for (const auto* part : {&storage, &revision, &snapshots}) {
    if (!part->ok()) return Failure{part->error()};
  }
  InspectionJson snapshotIds = InspectionJson::array();
  // Each snapshot row is reduced to its id, which gives a flat list such as [3,2,1].
  for (const auto& row : snapshots.value()) snapshotIds.push_back(row["id"]);
  // The ordered JSON keeps members in the order they are inserted here. Without an app_meta table
  // or a storage_revision row, the revision is null; otherwise it is the stored value as read.
  return InspectionJson{
      {"migrations", versions.value()},
      {"storage", storage.value()},
      {"storageRevision",
       revision.value().empty() ? InspectionJson(nullptr) : revision.value().front()["value"]},
      {"snapshots", std::move(snapshotIds)}};
}

}  // namespace plumora::persistence
