#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/entry_map.h"
#include "persistence/outcome.h"
#include "persistence/snapshot_payloads.h"
#include "persistence/sqlite_database.h"

namespace plumora::persistence {

// The mirror's statements against the schema; they run on the SQL thread.

inline constexpr int kSnapshotRetention = 20;

// A value at least this long (the game history of many evenings) is stored followed by
// blanks up to the next multiple of this size. A flush that changes part of it (a game
// added at the end, or cut off again by an undo) then keeps the row's size, and SQLite
// writes only the pages whose bytes changed instead of the whole value; JSON readers
// skip the trailing blanks. Reading a row takes them off again.
inline constexpr std::size_t kPaddedValueStep = std::size_t{1} << 20;

// The text a value is stored as: the value itself, or a long one padded as above.
std::string storedValueOf(const std::string& text);
// The value a stored text holds: the stored text less the blanks of a padded one.
std::string_view valueOfStored(std::string_view stored);

// Each row's updated_at, the time of the flush that last wrote it.
using RowStamps = std::map<std::string, std::int64_t, std::less<>>;

// Every mirrored row, as a map.
Outcome<EntryMap> readAllEntries(Database& database);

// The database's content as one read sees it.
struct DatabaseEntries {
  EntryMap entries;
  std::string revision;
  RowStamps stamps;
};

// The revision and every row, read together so that neither can be newer than the
// other.
Outcome<DatabaseEntries> readDatabaseEntries(Database& database);

// The database's content when its revision differs from the one in `known`; nothing
// otherwise. Only rows whose stamp differs from the one in `known` are read: the others
// are taken from `known`, so a reader whose last read holds a long game history does
// not read it again when only the board moved. A revision that went back (the clock
// was set back), or a `known` without stamps, reads every row.
Outcome<std::optional<DatabaseEntries>> readChangedEntries(Database& database,
                                                           const DatabaseEntries& known);

// The storage_revision text, or empty when no flush ever happened.
Outcome<std::string> readRevision(Database& database);

// Writes the difference between baseline and current in one transaction: every
// changed row, every removal, then the revision (so a reader that sees it finds rows
// at least that new), one snapshot of the whole current map, and the trim to the
// newest 20 snapshots. A failure leaves the database as it was, and a later flush from
// the same baseline writes everything. Answers whether anything was written.
Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs);
// The same with the JSON strings of the texts kept from the writer's previous flush.
Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs, SnapshotPayloads& payloads);

// The first copy of a writer's store into a database that no flush has finished:
// every row of the store, the removal of rows the store does not hold (left by a
// copy that never finished), the revision and the first snapshot, in one
// transaction. A stop at any point leaves the database as it was or holding all of
// it, never some rows without a revision.
Outcome<Done> copyStoreIntoDatabase(Database& database, const EntryMap& databaseRows,
                                    const EntryMap& store, std::int64_t flushTimeMs);

// The time a flush stamps. Readers only notice a flush whose revision differs from
// the one they know, so a flush in the same millisecond as the previous one takes
// the next millisecond instead of repeating its revision.
std::int64_t flushTimeAfter(std::int64_t nowMs, std::string_view lastRevision);

}  // namespace plumora::persistence
