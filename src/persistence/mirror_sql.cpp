#include "persistence/mirror_sql.h"

#include <charconv>
#include <limits>
#include <vector>

namespace plumora::persistence {
namespace {

constexpr std::string_view kReadAll =
    "SELECT key, value, updated_at FROM app_storage WHERE key LIKE $1 ORDER BY key";
constexpr std::string_view kReadStamps =
    "SELECT key, updated_at FROM app_storage WHERE key LIKE $1 ORDER BY key";
constexpr std::string_view kReadValue = "SELECT value FROM app_storage WHERE key = $1";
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
constexpr std::string_view kTrimSnapshots =
    "DELETE FROM storage_snapshots WHERE id NOT IN "
    "(SELECT id FROM storage_snapshots ORDER BY id DESC LIMIT $1)";

// A stamp that is not an integer matches no other, so its row is always read.
constexpr std::int64_t kNoStamp = std::numeric_limits<std::int64_t>::min();

using Step = std::pair<std::string_view, std::vector<SqlValue>>;

Outcome<Done> executeInOrder(Database& database, const std::vector<Step>& steps) {
  for (const auto& [statement, values] : steps) {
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
    done = Failure{committed.error()};
  }
  database.execute("ROLLBACK");
  return done;
}

// Runs `read` inside one read transaction, so everything it reads is of one commit.
template <typename T, typename Read>
Outcome<T> readTogether(Database& database, Read read) {
  if (auto begun = database.execute("BEGIN"); !begun.ok()) return Failure{begun.error()};
  Outcome<T> result = read();
  database.execute(result.ok() ? "COMMIT" : "ROLLBACK");
  return result;
}

// Rows, removals, then the revision (so a reader that sees it finds rows at least
// that new). The rows' steps come first, in the order of the diff's upserts.
std::vector<Step> rowSteps(const EntryDiff& diff, std::int64_t flushTimeMs, FlushTexts& texts) {
  std::vector<Step> steps;
  for (const auto& [key, text] : diff.upserts) {
    steps.push_back({kWriteRow, {key, texts.stored(key, text), flushTimeMs}});
  }
  for (const auto& key : diff.removals) steps.push_back({kDeleteRow, {key}});
  steps.push_back({kWriteRevision, {std::to_string(flushTimeMs)}});
  return steps;
}

// One snapshot of the whole current map and the trim.
std::vector<Step> snapshotSteps(std::string payload, std::int64_t flushTimeMs) {
  return {{kAddSnapshot, {flushTimeMs, std::move(payload)}},
          {kTrimSnapshots, {std::int64_t{kSnapshotRetention}}}};
}

std::string textOf(const SqlValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  return {};
}

std::int64_t stampOf(const SqlValue& value) {
  const auto* integer = std::get_if<std::int64_t>(&value);
  return integer ? *integer : kNoStamp;
}

SharedText valueOfRow(std::string stored) {
  const auto value = valueOfStored(stored);
  if (value.size() != stored.size()) stored.resize(value.size());
  return SharedText(std::move(stored));
}

std::string mirroredKeys() { return std::string(keys::kKeyPrefix) + "%"; }

std::optional<std::int64_t> revisionNumber(std::string_view revision) {
  std::int64_t number = 0;
  const auto [end, error] =
      std::from_chars(revision.data(), revision.data() + revision.size(), number);
  if (error != std::errc() || end != revision.data() + revision.size()) return std::nullopt;
  return number;
}

// Stamps order the rows only while the revisions move forward.
bool stampsCanBeTrusted(const DatabaseEntries& known, std::string_view revision) {
  const auto before = revisionNumber(known.revision);
  const auto now = revisionNumber(revision);
  return !known.stamps.empty() && before && now && *now > *before;
}

Outcome<DatabaseEntries> readEveryRow(Database& database, std::string revision) {
  auto rows = database.select(kReadAll, {mirroredKeys()});
  if (!rows.ok()) return Failure{rows.error()};
  DatabaseEntries read{{}, std::move(revision), {}};
  for (auto& row : rows.value()) {
    auto key = std::get_if<std::string>(&row["key"]);
    auto value = std::get_if<std::string>(&row["value"]);
    // LIKE ignores case; only keys that really carry the prefix are mirrored.
    if (!key || !value || !isMirroredKey(*key)) continue;
    read.stamps.emplace(*key, stampOf(row["updated_at"]));
    read.entries.emplace(*key, valueOfRow(std::move(*value)));
  }
  return read;
}

// The rows whose stamps moved since `known`, and `known`'s own texts of the others.
Outcome<DatabaseEntries> readRowsThatMoved(Database& database, const DatabaseEntries& known,
                                           std::string revision) {
  auto rows = database.select(kReadStamps, {mirroredKeys()});
  if (!rows.ok()) return Failure{rows.error()};
  DatabaseEntries read{{}, std::move(revision), {}};
  for (auto& row : rows.value()) {
    auto key = std::get_if<std::string>(&row["key"]);
    if (!key || !isMirroredKey(*key)) continue;
    const std::int64_t stamp = stampOf(row["updated_at"]);
    const auto stampBefore = known.stamps.find(*key);
    const auto textBefore = known.entries.find(*key);
    if (stamp != kNoStamp && stampBefore != known.stamps.end() && stampBefore->second == stamp &&
        textBefore != known.entries.end()) {
      read.stamps.emplace(*key, stamp);
      read.entries.emplace(*key, textBefore->second);
      continue;
    }
    auto values = database.select(kReadValue, {*key});
    if (!values.ok()) return Failure{values.error()};
    if (values.value().empty()) continue;
    auto value = std::get_if<std::string>(&values.value().front()["value"]);
    if (!value) continue;
    read.stamps.emplace(*key, stamp);
    read.entries.emplace(*key, valueOfRow(std::move(*value)));
  }
  return read;
}

}  // namespace

Outcome<EntryMap> readAllEntries(Database& database) {
  auto read = readEveryRow(database, {});
  if (!read.ok()) return Failure{read.error()};
  return std::move(read).value().entries;
}

Outcome<std::string> readRevision(Database& database) {
  auto rows = database.select(kReadRevision);
  if (!rows.ok()) return Failure{rows.error()};
  if (rows.value().empty()) return std::string();
  return textOf(rows.value().front()["value"]);
}

Outcome<DatabaseEntries> readDatabaseEntries(Database& database) {
  return readTogether<DatabaseEntries>(database, [&database]() -> Outcome<DatabaseEntries> {
    auto revision = readRevision(database);
    if (!revision.ok()) return Failure{revision.error()};
    return readEveryRow(database, std::move(revision).value());
  });
}

Outcome<std::optional<DatabaseEntries>> readChangedEntries(Database& database,
                                                           const DatabaseEntries& known) {
  using Changed = std::optional<DatabaseEntries>;
  return readTogether<Changed>(database, [&]() -> Outcome<Changed> {
    auto revision = readRevision(database);
    if (!revision.ok()) return Failure{revision.error()};
    if (revision.value().empty() || revision.value() == known.revision) return Changed();
    auto read = stampsCanBeTrusted(known, revision.value())
                    ? readRowsThatMoved(database, known, std::move(revision).value())
                    : readEveryRow(database, std::move(revision).value());
    if (!read.ok()) return Failure{read.error()};
    return Changed(std::move(read).value());
  });
}

Outcome<bool> writeChangedRows(Database& database, const EntryMap& baseline,
                               const EntryMap& current, std::int64_t flushTimeMs,
                               FlushTexts& texts) {
  const EntryDiff diff = diffEntries(baseline, current);
  if (diff.empty()) return false;
  auto steps = rowSteps(diff, flushTimeMs, texts);
  auto done = executeInOneTransaction(database, steps);
  for (std::size_t row = 0; row < diff.upserts.size(); ++row) {
    texts.giveBack(diff.upserts[row].first, std::move(std::get<std::string>(steps[row].second[1])));
  }
  if (!done.ok()) return Failure{done.error()};
  return true;
}

Outcome<Done> writeSnapshot(Database& database, const EntryMap& current, std::int64_t flushTimeMs,
                            FlushTexts& texts) {
  auto steps = snapshotSteps(texts.payload(current), flushTimeMs);
  auto done = executeInOneTransaction(database, steps);
  texts.giveBack(std::move(std::get<std::string>(steps.front().second[1])));
  return done;
}

Outcome<bool> flushEntries(Database& database, const EntryMap& baseline, const EntryMap& current,
                           std::int64_t flushTimeMs) {
  FlushTexts texts;
  auto written = writeChangedRows(database, baseline, current, flushTimeMs, texts);
  if (!written.ok() || !written.value()) return written;
  if (auto done = writeSnapshot(database, current, flushTimeMs, texts); !done.ok()) {
    return Failure{done.error()};
  }
  return true;
}

Outcome<Done> copyStoreIntoDatabase(Database& database, const EntryMap& databaseRows,
                                    const EntryMap& store, std::int64_t flushTimeMs) {
  EntryDiff diff = diffEntries(EntryMap{}, store);
  for (const auto& [key, text] : databaseRows) {
    if (!store.contains(key)) diff.removals.push_back(key);
  }
  FlushTexts texts;
  auto steps = rowSteps(diff, flushTimeMs, texts);
  for (auto& step : snapshotSteps(entriesToJson(store), flushTimeMs)) {
    steps.push_back(std::move(step));
  }
  return executeInOneTransaction(database, steps);
}

std::int64_t flushTimeAfter(std::int64_t nowMs, std::string_view lastRevision) {
  return std::to_string(nowMs) == lastRevision ? nowMs + 1 : nowMs;
}

}  // namespace plumora::persistence
