/*
 * Reads and writes the working store as a single JSON object file. Reading treats a missing file
 * as an empty store, fails on content that is not a JSON object, and keeps only members whose
 * values are strings. Writing fills a temporary file beside the target, forces it to disk and
 * renames it over the target, then syncs the folder. Every failure removes the temporary file and
 * carries the text of errno.
 */
#include "persistence/store_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "domain/json_codec.h"
#include "persistence/entry_map.h"

namespace plumora::persistence {
namespace {

// Must run before any later call such as close or unlink, since those may overwrite errno.
Failure systemFailure(const std::string& what, const std::filesystem::path& path) {
  return Failure{what + " " + path.string() + ": " + std::strerror(errno)};
}

// write may accept fewer bytes than asked, so it loops until all are written; EINTR is retried,
// and a zero-byte write counts as failure so the loop cannot spin forever.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The rename itself is only durable once the folder's entry is on disk.
void syncFolder(const std::filesystem::path& folder) {
  // A folder that cannot be opened is skipped; the rename has already happened, so the write still
  // answers Done.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Outcome<MemoryWorkingStore::Entries> readStoreFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A failed open is a failure only when the file exists; a missing file is an empty store.
    if (!std::filesystem::exists(file)) return MemoryWorkingStore::Entries{};
    return systemFailure("cannot read", file);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const auto object = domain::parseJson(bytes.str());
  if (!object || !object->is_object()) return Failure{"not a working store: " + file.string()};
  MemoryWorkingStore::Entries entries;
  for (const auto& [key, value] : object->items()) {
    // Members with non-string values are dropped without failing the read.
    if (value.is_string()) entries.emplace_back(key, SharedText(value.get<std::string>()));
  }
  return entries;
}

Outcome<Done> writeStoreFile(const std::filesystem::path& file,
                             const MemoryWorkingStore::Entries& entries) {
  std::error_code folderError;
  // The error is ignored here; a folder that really is missing makes the open below fail and
  // report it.
  std::filesystem::create_directories(file.parent_path(), folderError);
  const std::filesystem::path temporary = file.string() + ".tmp";
  // O_TRUNC discards a temporary file left behind by an earlier failed write.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return systemFailure("cannot create", temporary);
  if (!writeAll(fd, entriesToJson(EntryMap(entries.begin(), entries.end()))) || ::fsync(fd) != 0) {
    // Built before close and unlink so the message carries the errno of the failing write or
    // fsync.
    const Failure failure = systemFailure("cannot write", temporary);
    ::close(fd);
    ::unlink(temporary.c_str());
    return failure;
  }
  ::close(fd);
  // When the rename fails, the old file stays untouched.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    const Failure failure = systemFailure("cannot replace", file);
    ::unlink(temporary.c_str());
    return failure;
  }
  syncFolder(file.parent_path());
  return Done{};
}

}  // namespace plumora::persistence
