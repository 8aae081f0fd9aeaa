/*
 * Keeps the working store in memory and saves it to its file after a short delay. Each change
 * schedules at most one pending save; saveNow and the destructor hand the entries over at once.
 */
#include "persistence/file_working_store.h"

#include "persistence/store_file.h"

namespace plumora::persistence {
namespace {

// A failed read is logged and gives an empty store instead of failing construction.
MemoryWorkingStore::Entries initialEntries(const std::filesystem::path& file, platform::Log& log) {
  auto entries = readStoreFile(file);
  if (entries.ok()) return std::move(entries).value();
  log.write("PLUMORA working store could not be read: " + entries.error());
  return {};
}

}  // namespace

FileWorkingStore::FileWorkingStore(std::filesystem::path file, platform::Scheduler& scheduler,
                                   platform::Log& log)
    : MemoryWorkingStore(initialEntries(file, log)),
      scheduler_(scheduler),
      writer_(std::move(file), log) {
  // Every change notification, whatever its key, leads to scheduleSave.
  subscribe([this](std::string_view) { scheduleSave(); });
}

FileWorkingStore::~FileWorkingStore() {
  if (pendingSave_ != 0) saveNow();
  writer_.waitUntilSaved();
}

void FileWorkingStore::scheduleSave() {
  // A nonzero pendingSave_ means a timer is already set, so later changes within the delay share
  // it.
  if (pendingSave_ != 0) return;
  pendingSave_ = scheduler_.after(kSaveDelayMs, [this] {
    // Cleared before saving, so a change made after this point schedules a new save.
    pendingSave_ = 0;
    writer_.save(entries());
  });
}

void FileWorkingStore::saveNow() {
  scheduler_.cancel(pendingSave_);
  pendingSave_ = 0;
  writer_.save(entries());
}

}  // namespace plumora::persistence
