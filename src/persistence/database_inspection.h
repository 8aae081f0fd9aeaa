#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "persistence/outcome.h"

namespace plumora::persistence {

// What a database file holds, for a person looking at it: the applied migration
// versions, every app_storage key with its value's length in bytes and updated_at,
// the storage_revision (null when never flushed) and the snapshot ids, newest
// first, in that order. Opens the file read-only and creates nothing beside it;
// tables that do not exist read as empty. Anything but an existing regular file fails.
Outcome<nlohmann::ordered_json> inspectDatabase(const std::filesystem::path& file);

}  // namespace plumora::persistence
