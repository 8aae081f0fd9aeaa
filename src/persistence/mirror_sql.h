#pragma once

#include <cstdint>
#include <string>

#include "persistence/entry_map.h"
#include "persistence/outcome.h"
#include "persistence/sqlite_database.h"

namespace plumora::persistence {

// The mirror's statements against the schema; they run on the SQL thread.

inline constexpr int kSnapshotRetention = 20;

// Every mirrored row, as a map.
Outcome<EntryMap> readAllEntries(Database& database);

// The database's content as one read sees it.
struct DatabaseEntries {
  EntryMap entries;
  std::string revision;
};

// The revision and every row, read together so that neither can be newer than the
// other.
Outcome<DatabaseEntries> readDatabaseEntries(Database& database);

// The storage_revision text, or empty when no flush ever happened.
Outcome<std::string> readRevision(Database& database);

// Writes the difference between baseline and current: every changed row, every
// removal, then the revision (so a reader that sees it finds rows at least that
// new), one snapshot of the whole current map, and the trim to the newest 20
// snapshots. Each statement commits by itself; a failure stops the flush there and
// a later flush from the same baseline writes everything again. Answers whether
// anything was written.
Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs);

// The first copy of a writer's store into a database that no flush has finished:
// every row of the store, the removal of rows the store does not hold (left by a
// copy that never finished), the revision and the first snapshot, in one
// transaction. A stop at any point leaves the database as it was or holding all of
// it, never some rows without a revision.
Outcome<Done> copyStoreIntoDatabase(Database& database, const EntryMap& databaseRows,
                                    const EntryMap& store, std::int64_t flushTimeMs);

// The first part of a flush: every changed row, every removal, then the revision.
// Answers whether anything was written.
Outcome<bool> writeChangedRows(Database& database, const EntryMap& baseline,
                               const EntryMap& current, std::int64_t flushTimeMs);

// The last part of a flush: one snapshot of the whole current map and the trim to the
// newest 20 snapshots.
Outcome<Done> writeSnapshot(Database& database, const EntryMap& current, std::int64_t flushTimeMs);

// The time a flush stamps. Readers only notice a flush whose revision differs from
// the one they know, so a flush in the same millisecond as the previous one takes
// the next millisecond instead of repeating its revision.
std::int64_t flushTimeAfter(std::int64_t nowMs, std::string_view lastRevision);

}  // namespace plumora::persistence
