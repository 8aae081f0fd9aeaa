#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "persistence/memory_working_store.h"
#include "platform/log.h"

namespace plumora::persistence {

// Writes the store file on a thread of its own. Only the newest state handed over
// matters: a state that is superseded before the thread reaches it is skipped.
class StoreFileWriter {
 public:
  StoreFileWriter(std::filesystem::path file, platform::Log& log);
  // Writes what is still pending, then stops.
  ~StoreFileWriter();
  StoreFileWriter(const StoreFileWriter&) = delete;
  StoreFileWriter& operator=(const StoreFileWriter&) = delete;

  void save(MemoryWorkingStore::Entries entries);
  // Blocks until every state handed over has been written (or has failed).
  void waitUntilSaved();

 private:
  void serve(std::stop_token stop);

  const std::filesystem::path file_;
  platform::Log& log_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<MemoryWorkingStore::Entries> pending_;
  bool writing_ = false;
  std::jthread thread_;  // declared last: it starts once everything above exists
};

}  // namespace plumora::persistence
