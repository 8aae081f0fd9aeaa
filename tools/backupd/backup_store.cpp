/*
 * Keeps the service's backups in one SQLite table through persistence::Database. open makes the
 * folder, opens or creates the file and ensures the table exists. add writes a row under the key's
 * next revision and reads it back by id. newest reads a key's rows with the highest revisions
 * first. Each add and newest call holds mutex_ for its whole run, so add's insert and read-back
 * never interleave with another call on the one connection.
 */
#include "tools/backupd/backup_store.h"

#include <system_error>

namespace plumora::backupd {
namespace {

using persistence::Failure;
using persistence::SqlRow;
using persistence::SqlValue;

// UNIQUE (session_key, revision) makes an insert fail rather than store a second row with the same
// revision. AUTOINCREMENT keeps ids from being reused.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS backups ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " session_key TEXT NOT NULL,"
    " revision INTEGER NOT NULL,"
    " created_at INTEGER NOT NULL,"
    " last_action TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " UNIQUE (session_key, revision))";

// The revision is taken and the row written by one statement, so two requests of
// one evening can never get the same number.
constexpr const char* kInsert =
    "INSERT INTO backups (session_key, revision, created_at, last_action, state) "
    "SELECT $1, COALESCE(MAX(revision), 0) + 1, $2, $3, $4 FROM backups WHERE session_key = $1";

// The trailing space lets a WHERE clause be appended directly.
constexpr const char* kSelectColumns =
    "SELECT id, session_key, revision, created_at, last_action, state FROM backups ";

// A missing column or one of another type reads as 0 here and as "" in textColumn, never as a
// failure.
std::int64_t integerColumn(const SqlRow& row, const char* name) {
  const auto found = row.find(name);
  const auto* value = found == row.end() ? nullptr : std::get_if<std::int64_t>(&found->second);
  return value ? *value : 0;
}

std::string textColumn(const SqlRow& row, const char* name) {
  const auto found = row.find(name);
  const auto* value = found == row.end() ? nullptr : std::get_if<std::string>(&found->second);
  return value ? *value : std::string();
}

StoredBackup backupOf(const SqlRow& row) {
  return StoredBackup{integerColumn(row, "id"),       textColumn(row, "session_key"),
                      integerColumn(row, "revision"), integerColumn(row, "created_at"),
                      textColumn(row, "last_action"), textColumn(row, "state")};
}

}  // namespace

persistence::Outcome<std::unique_ptr<BackupStore>> BackupStore::open(
    const std::filesystem::path& file) {
  std::error_code error;
  // A folder made here is the owner's alone: the backups hold the club's names.
  if (file.has_parent_path() && std::filesystem::create_directories(file.parent_path(), error) &&
      !error) {
    // Runs only when create_directories made a folder, and then only the last folder is set to
    // owner-only; parents made alongside it and folders that already existed keep their
    // permissions.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  }
  // A permissions failure also lands here, even though the folder was made.
  if (error) {
    return Failure{"cannot make the folder " + file.parent_path().string() + ": " +
                   error.message()};
  }
  auto database = persistence::Database::open(file, persistence::OpenMode::ReadWriteCreate);
  if (!database.ok()) return Failure{database.error()};
  // IF NOT EXISTS keeps the rows of a file that already exists.
  if (const auto made = database.value().execute(kSchema); !made.ok()) {
    return Failure{made.error()};
  }
  // The constructor is private, so open is the only way to get a store; make_unique could not
  // reach it.
  return std::unique_ptr<BackupStore>(new BackupStore(std::move(database).value()));
}

persistence::Outcome<StoredBackup> BackupStore::add(const std::string& sessionKey,
                                                    const std::string& lastAction,
                                                    const std::string& state,
                                                    std::int64_t createdAt) {
  std::lock_guard lock(mutex_);
  const auto inserted = database_.execute(
      kInsert, {SqlValue(sessionKey), SqlValue(createdAt), SqlValue(lastAction), SqlValue(state)});
  if (!inserted.ok()) return Failure{inserted.error()};
  // The revision is computed inside SQL, so the row is read back to learn it. For a key whose
  // revisions are 1 and 2, the new row gets 3; a key with no rows gets COALESCE(NULL, 0) + 1 = 1.
  const auto rows = database_.select(std::string(kSelectColumns) + "WHERE id = $1",
                                     {SqlValue(inserted.value().lastInsertId)});
  if (!rows.ok()) return Failure{rows.error()};
  // An insert whose row cannot be found again counts as a failure.
  if (rows.value().empty()) return Failure{"the stored backup cannot be read back"};
  return backupOf(rows.value().front());
}

persistence::Outcome<std::vector<StoredBackup>> BackupStore::newest(const std::string& sessionKey,
                                                                    int limit) {
  std::lock_guard lock(mutex_);
  // For revisions 1 to 5 and a limit of 2, this returns 5, then 4.
  const auto rows = database_.select(
      std::string(kSelectColumns) + "WHERE session_key = $1 ORDER BY revision DESC LIMIT $2",
      {SqlValue(sessionKey), SqlValue(static_cast<std::int64_t>(limit))});
  if (!rows.ok()) return Failure{rows.error()};
  std::vector<StoredBackup> backups;
  for (const auto& row : rows.value()) backups.push_back(backupOf(row));
  return backups;
}

}  // namespace plumora::backupd
