/*
 * Turns a writer's key/text map into SQL against app_storage, app_meta and storage_snapshots, and
 * reads it back. Writes are built as lists of steps, each a statement with its bound values, and
 * run by executeInOrder, which stops at the first failure; copyStoreIntoDatabase wraps its steps
 * in a transaction of its own. Reads keep only mirrored keys and read the revision, the decimal
 * text of the last flush time.
 */
#include "persistence/mirror_sql.h"

#include <vector>

namespace plumora::persistence {
namespace {

constexpr std::string_view kReadAll =
    "SELECT key, value FROM app_storage WHERE key LIKE $1 ORDER BY key";
constexpr std::string_view kReadRevision =
    "SELECT value FROM app_meta WHERE key = 'storage_revision' LIMIT 1";
constexpr std::string_view kWriteRow =
    "INSERT INTO app_storage (key, value, updated_at) VALUES ($1, $2, $3) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at";
constexpr std::string_view kDeleteRow = "DELETE FROM app_storage WHERE key = $1";
constexpr std::string_view kWriteRevision =
    "INSERT INTO app_meta (key, value) VALUES ('storage_revision', $1) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr std::string_view kAddSnapshot =
    "INSERT INTO storage_snapshots (created_at, payload) VALUES ($1, $2)";
// Keeps the $1 rows with the highest ids and deletes the rest; with kSnapshotRetention at 20,
// adding a 21st snapshot removes the oldest.
constexpr std::string_view kTrimSnapshots =
    "DELETE FROM storage_snapshots WHERE id NOT IN "
    "(SELECT id FROM storage_snapshots ORDER BY id DESC LIMIT $1)";

using Step = std::pair<std::string_view, std::vector<SqlValue>>;

Outcome<Done> executeInOrder(Database& database, const std::vector<Step>& steps) {
  for (const auto& [statement, values] : steps) {
    // Statements that already ran are not undone here; rolling back is left to a transaction
    // around the call.
    if (auto done = database.execute(statement, values); !done.ok()) return Failure{done.error()};
  }
  return Done{};
}

// Rolls back whatever ran when a step fails, so the steps land together or not at all.
Outcome<Done> executeInOneTransaction(Database& database, const std::vector<Step>& steps) {
  if (auto begun = database.execute("BEGIN IMMEDIATE"); !begun.ok()) {
    return Failure{begun.error()};
  }
  auto done = executeInOrder(database, steps);
  if (done.ok()) {
    auto committed = database.execute("COMMIT");
    if (committed.ok()) return Done{};
    // A failed commit becomes the failure so the rollback below runs for it as well as for a
    // failed step.
    done = Failure{committed.error()};
  }
  database.execute("ROLLBACK");
  return done;
}

// Rows, removals, then the revision (so a reader that sees it finds rows at least
// that new).
std::vector<Step> rowSteps(const EntryDiff& diff, std::int64_t flushTimeMs) {
  std::vector<Step> steps;
  for (const auto& [key, text] : diff.upserts) {
    // Each written row gets the flush time as updated_at, the same value the revision step gets
    // below.
    steps.push_back({kWriteRow, {key, text.str(), flushTimeMs}});
  }
  for (const auto& key : diff.removals) steps.push_back({kDeleteRow, {key}});
  steps.push_back({kWriteRevision, {std::to_string(flushTimeMs)}});
  return steps;
}

// One snapshot of the whole current map and the trim.
std::vector<Step> snapshotSteps(const EntryMap& current, std::int64_t flushTimeMs) {
  return {{kAddSnapshot, {flushTimeMs, entriesToJson(current)}},
          {kTrimSnapshots, {std::int64_t{kSnapshotRetention}}}};
}

// Integers come back as their decimal text; any other value type yields an empty string.
std::string textOf(const SqlValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  return {};
}

}  // namespace

Outcome<EntryMap> readAllEntries(Database& database) {
  auto rows = database.select(kReadAll, {std::string(keys::kKeyPrefix) + "%"});
  if (!rows.ok()) return Failure{rows.error()};
  EntryMap map;
  for (auto& row : rows.value()) {
    // Rows whose key or value is not text are dropped.
    auto key = std::get_if<std::string>(&row["key"]);
    auto value = std::get_if<std::string>(&row["value"]);
    // LIKE ignores case; only keys that really carry the prefix are mirrored.
    if (key && value && isMirroredKey(*key)) map.emplace(*key, SharedText(std::move(*value)));
  }
  return map;
}

Outcome<std::string> readRevision(Database& database) {
  auto rows = database.select(kReadRevision);
  if (!rows.ok()) return Failure{rows.error()};
  // No revision row yet reads as the empty revision.
  if (rows.value().empty()) return std::string();
  return textOf(rows.value().front()["value"]);
}

Outcome<bool> writeChangedRows(Database& database, const EntryMap& baseline,
                               const EntryMap& current, std::int64_t flushTimeMs) {
  const EntryDiff diff = diffEntries(baseline, current);
  // An unchanged map runs no statement, so the revision stays as it was and readers see nothing
  // new.
  if (diff.empty()) return false;
  auto done = executeInOrder(database, rowSteps(diff, flushTimeMs));
  if (!done.ok()) return Failure{done.error()};
  return true;
}

Outcome<Done> writeSnapshot(Database& database, const EntryMap& current, std::int64_t flushTimeMs) {
  return executeInOrder(database, snapshotSteps(current, flushTimeMs));
}

Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs) {
  auto written = writeChangedRows(database, baseline, current, flushTimeMs);
  // A failure or an empty diff is passed on as it is, so a snapshot is written only after rows
  // changed.
  if (!written.ok() || !written.value()) return written;
  if (auto done = writeSnapshot(database, current, flushTimeMs); !done.ok()) {
    return Failure{done.error()};
  }
  return true;
}

Outcome<Done> copyStoreIntoDatabase(Database& database, const EntryMap& databaseRows,
                                    const EntryMap& store, std::int64_t flushTimeMs) {
  // Diffing against an empty map makes the store's entries the upserts; each database row the
  // store lacks is then added as a removal.
  EntryDiff diff = diffEntries(EntryMap{}, store);
  for (const auto& [key, text] : databaseRows) {
    if (!store.contains(key)) diff.removals.push_back(key);
  }
  auto steps = rowSteps(diff, flushTimeMs);
  for (auto& step : snapshotSteps(store, flushTimeMs)) steps.push_back(std::move(step));
  return executeInOneTransaction(database, steps);
}

Outcome<DatabaseEntries> readDatabaseEntries(Database& database) {
  auto revision = readRevision(database);
  if (!revision.ok()) return Failure{revision.error()};
  auto entries = readAllEntries(database);
  if (!entries.ok()) return Failure{entries.error()};
  return DatabaseEntries{std::move(entries).value(), std::move(revision).value()};
}

std::int64_t flushTimeAfter(std::int64_t nowMs, std::string_view lastRevision) {
  // For example, now 5000 with last revision "5000" stamps 5001; with "4999" it stamps 5000.
  return std::to_string(nowMs) == lastRevision ? nowMs + 1 : nowMs;
}

}  // namespace plumora::persistence
