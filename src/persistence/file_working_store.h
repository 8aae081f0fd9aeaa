#pragma once

#include <filesystem>

#include "persistence/memory_working_store.h"
#include "persistence/store_file_writer.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace plumora::persistence {

// The operator window's working store: in memory for the screens, kept in a file
// of its own so it survives a restart. Writes reach the file at most kSaveDelayMs
// after a change, off the event loop, so typing never waits on the disk; a burst of
// changes costs one write.
class FileWorkingStore final : public MemoryWorkingStore {
 public:
  static constexpr std::int64_t kSaveDelayMs = 100;

  // A file that cannot be read is logged and the store starts empty; the next
  // change replaces the file.
  FileWorkingStore(std::filesystem::path file, platform::Scheduler& scheduler, platform::Log& log);
  // Saves what is not saved yet and waits for it.
  ~FileWorkingStore() override;

  // Hands the present state to the file at once (the window is hidden or closing).
  void saveNow();
  // Blocks until everything handed to the file is written.
  void waitUntilSaved() { writer_.waitUntilSaved(); }

 private:
  void scheduleSave();

  platform::Scheduler& scheduler_;
  StoreFileWriter writer_;
  platform::TimerId pendingSave_ = 0;
};

}  // namespace plumora::persistence
