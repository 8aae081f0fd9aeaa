#pragma once

#include <memory>

#include "persistence/storage_mirror.h"
#include "platform/manual_scheduler.h"

namespace plumora::persistence {

// Starts a writer mirror over `store` and waits (in real time) until it runs; none
// when the start failed.
inline std::shared_ptr<StorageMirror> startedWriter(SqlService& sql, WorkingStore& store,
                                                    platform::ManualScheduler& scheduler,
                                                    platform::Log& log) {
  std::shared_ptr<StorageMirror> mirror;
  bool failed = false;
  startStorageMirror(MirrorRole::Writer, MirrorContext{sql, store, scheduler, log},
                     [&](Outcome<std::shared_ptr<StorageMirror>> started) {
                       if (started.ok()) mirror = started.value();
                       failed = !started.ok();
                     });
  while (!mirror && !failed) scheduler.waitForPosted(60'000);
  return mirror;
}

}  // namespace plumora::persistence
