#pragma once

#include <functional>
#include <memory>

#include "persistence/broadcast_channel.h"
#include "persistence/storage_mirror.h"

namespace plumora::app {

enum class StorageState { Loading, Ready, Fallback };

// Starts the window's storage mirror before any screen is built and holds it until
// the window goes away. When the mirror cannot start, the window runs on its working
// store alone for the rest of the run.
class StorageGate {
 public:
  struct Services {
    // Null when the database folder could not be found.
    persistence::SqlService* sql = nullptr;
    persistence::WorkingStore& store;
    platform::Scheduler& scheduler;
    platform::Log& log;
    // The reader's "read the store again" message; empty for a writer.
    std::function<void(const domain::Json&)> announce;
    // Where a writer says that its flush has committed and a reader hears it; null
    // when the windows do not share a process.
    persistence::BroadcastHub* hub = nullptr;
  };

  StorageGate(persistence::MirrorRole role, Services services,
              std::function<void(StorageState)> changed);
  // Stops the mirror; one that is still starting is stopped as soon as it has started.
  ~StorageGate();
  StorageGate(const StorageGate&) = delete;
  StorageGate& operator=(const StorageGate&) = delete;

  StorageState state() const { return state_; }
  // The operator window was hidden: flush now.
  void windowHidden();
  // Stops the mirror (a writer flushes once more) and calls `stopped` once it is done.
  void stop(std::function<void()> stopped);

 private:
  struct Shared;
  void connectFlushes(persistence::MirrorRole role, persistence::BroadcastHub& hub,
                      platform::Scheduler& clock, persistence::MirrorContext& context);

  std::shared_ptr<Shared> shared_;
  StorageState state_ = StorageState::Loading;
};

}  // namespace plumora::app
