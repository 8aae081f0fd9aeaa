#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "persistence/outcome.h"
#include "persistence/sqlite_database.h"

namespace plumora::backupd {

struct StoredBackup {
  std::int64_t id = 0;
  std::string sessionKey;
  std::int64_t revision = 0;
  std::int64_t createdAt = 0;
  std::string lastAction;
  // The snapshot's JSON text.
  std::string state;
};

// The service's backups in one SQLite file (WAL, every commit synced): each session
// key's backups numbered 1, 2, 3, ... A backup is one statement, so a stop at any
// moment keeps every backup stored before it. Safe to use from several threads.
class BackupStore {
 public:
  static persistence::Outcome<std::unique_ptr<BackupStore>> open(const std::filesystem::path& file);

  // Stores the backup under the key's next revision.
  persistence::Outcome<StoredBackup> add(const std::string& sessionKey,
                                         const std::string& lastAction, const std::string& state,
                                         std::int64_t createdAt);
  // At most `limit` backups of the key, newest first.
  persistence::Outcome<std::vector<StoredBackup>> newest(const std::string& sessionKey, int limit);

 private:
  explicit BackupStore(persistence::Database database) : database_(std::move(database)) {}

  std::mutex mutex_;
  persistence::Database database_;
};

}  // namespace plumora::backupd
