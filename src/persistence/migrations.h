#pragma once

#include <string_view>
#include <vector>

#include "persistence/outcome.h"
#include "persistence/sqlite_database.h"

namespace plumora::persistence {

// One forward-only schema step. Its statements create only what is absent, so a
// database that already holds the tables without a record of this step is brought
// in line without harm.
struct Migration {
  int version = 0;
  std::string_view description;
  std::vector<std::string_view> statements;
};

// The schema of "sqlite:plumora.db", in ascending versions.
const std::vector<Migration>& plumoraMigrations();

// Applies, in ascending order, every migration the database has no record of. Each
// runs with its record in one transaction, so a version is recorded exactly when
// all its statements took effect, even if the process dies half-way. Answers the
// versions applied by this call.
Outcome<std::vector<int>> applyMigrations(Database& database,
                                          const std::vector<Migration>& migrations);

// The recorded versions, ascending; none when the record table does not exist.
Outcome<std::vector<int>> appliedMigrationVersions(Database& database);

}  // namespace plumora::persistence
