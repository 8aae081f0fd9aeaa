/*
 * One background thread writes the newest state handed to save. save replaces any pending state
 * and wakes the thread. The thread takes that state under the mutex, marks itself writing, writes
 * outside the lock, and then wakes waiters again.
 */
#include "persistence/store_file_writer.h"

#include "persistence/store_file.h"

namespace plumora::persistence {

StoreFileWriter::StoreFileWriter(std::filesystem::path file, platform::Log& log)
    : file_(std::move(file)), log_(log), thread_([this](std::stop_token stop) { serve(stop); }) {}

StoreFileWriter::~StoreFileWriter() {
  // A wait that has been asked to stop still reports a pending state, so serve writes it before
  // returning and join waits for that write.
  thread_.request_stop();
  thread_.join();
}

void StoreFileWriter::save(MemoryWorkingStore::Entries entries) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(entries);
  }
  changed_.notify_all();
}

void StoreFileWriter::waitUntilSaved() {
  std::unique_lock lock(mutex_);
  // Both conditions are needed: a state the thread has taken is no longer pending but is not on
  // disk yet.
  changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void StoreFileWriter::serve(std::stop_token stop) {
  for (;;) {
    MemoryWorkingStore::Entries entries;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, stop, [this] { return pending_.has_value(); });
      if (!pending_) return;  // asked to stop and nothing is left to write
      entries = std::move(*pending_);
      pending_.reset();
      writing_ = true;
    }
    const auto written = writeStoreFile(file_, entries);
    if (!written.ok()) log_.write("PLUMORA working store could not be saved: " + written.error());
    {
      std::lock_guard lock(mutex_);
      writing_ = false;
    }
    changed_.notify_all();
  }
}

}  // namespace plumora::persistence
