#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/entry_map.h"
#include "persistence/flush_texts.h"
#include "persistence/outcome.h"
#include "persistence/sqlite_database.h"

namespace plumora::persistence {

// The mirror's statements against the schema; they run on the SQL thread.

inline constexpr int kSnapshotRetention = 20;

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

// A flush is two transactions. The first writes the difference between baseline and
// current: every changed row, every removal, then the revision (so a reader that sees
// it finds rows at least that new); the second adds one snapshot of the whole current
// map and trims the snapshots to the newest 20. The snapshot carries the game history
// of every evening, ten times as much as the rows a game's end changes, so a reader
// told of the first need not wait for it. A failure leaves that transaction's part of
// the database as it was; the caller keeps its baseline until both are in, so the
// next flush writes the rows again and then its snapshot.

// The first part; answers whether anything was written. `texts` are those the writer
// kept from its previous flush.
Outcome<bool> writeChangedRows(Database& database, const EntryMap& baseline,
                               const EntryMap& current, std::int64_t flushTimeMs,
                               FlushTexts& texts);
// The second part.
Outcome<Done> writeSnapshot(Database& database, const EntryMap& current, std::int64_t flushTimeMs,
                            FlushTexts& texts);
// Both parts, one after the other; answers whether anything was written.
Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs);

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
