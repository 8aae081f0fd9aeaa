#pragma once

#include <filesystem>

#include "persistence/memory_working_store.h"
#include "persistence/outcome.h"

namespace plumora::persistence {

// The operator window's working store on disk: one JSON object whose members are
// the keys and whose values are the texts.

// A missing file is an empty store; a file that cannot be read fails.
Outcome<MemoryWorkingStore::Entries> readStoreFile(const std::filesystem::path& file);

// Writes a temporary file beside `file`, forces it to disk and renames it over
// `file`, so the file always holds either the old or the new store, never a part.
Outcome<Done> writeStoreFile(const std::filesystem::path& file,
                             const MemoryWorkingStore::Entries& entries);

}  // namespace plumora::persistence
