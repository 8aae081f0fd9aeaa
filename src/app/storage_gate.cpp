/*
 * Starts the window's storage mirror asynchronously and reports the result through `changed`,
 * which also records it in `state_`: Ready when the mirror starts, Fallback when it fails or there
 * is no database. The gate and the start callback share one `Shared` record, so a mirror that
 * finishes starting after stop() finds `wanted` false and is stopped instead of kept. A writer
 * posts on the flush channel after each committed flush, and a reader rereads its database when it
 * hears one. The destructor calls stop() with no callback.
 */
#include "app/storage_gate.h"

namespace plumora::app {

// Outlives the gate while the start is under way, so a late answer finds out that
// nobody wants the mirror any more.
struct StorageGate::Shared {
  bool wanted = true;
  std::shared_ptr<persistence::StorageMirror> mirror;
  std::function<void(StorageState)> changed;
  std::unique_ptr<persistence::BroadcastChannel> flushes;
};

StorageGate::StorageGate(persistence::MirrorRole role, Services services,
                         std::function<void(StorageState)> changed)
    : shared_(std::make_shared<Shared>()) {
  // The wrapper captures `this`, and the callers below call it only while `wanted` holds, which
  // stop() clears.
  shared_->changed = [this, changed = std::move(changed)](StorageState state) {
    state_ = state;
    changed(state);
  };
  platform::Log& log = services.log;
  // Shared by the no-database case and a failed start: it logs the error and switches to Fallback
  // unless stop() has already run.
  auto fail = [shared = shared_, &log](const std::string& error) {
    log.write("PLUMORA SQLite initialization failed: " + error);
    if (shared->wanted) shared->changed(StorageState::Fallback);
  };
  if (!services.sql) {
    // Posted rather than called, so the change arrives after the constructor has returned.
    services.scheduler.post([fail] { fail("no configuration folder for the database"); });
    return;
  }
  persistence::MirrorContext context{*services.sql, services.store, services.scheduler,
                                     services.log, std::move(services.announce)};
  // The flush wiring has to be set on the context before the context is moved into the start
  // below.
  if (services.hub) connectFlushes(role, *services.hub, services.scheduler, context);
  persistence::startStorageMirror(
      role, std::move(context),
      [shared = shared_,
       fail](persistence::Outcome<std::shared_ptr<persistence::StorageMirror>> started) {
        if (!started.ok()) return fail(started.error());
        // The gate was stopped while the mirror was starting, so the new mirror is stopped at once
        // and never kept.
        if (!shared->wanted) return started.value()->stop();
        shared->mirror = started.value();
        shared->changed(StorageState::Ready);
      });
}

StorageGate::~StorageGate() { stop({}); }

// The writer posts after each committed flush; the reader reads as soon as it hears.
void StorageGate::connectFlushes(persistence::MirrorRole role, persistence::BroadcastHub& hub,
                                 platform::Scheduler& clock, persistence::MirrorContext& context) {
  if (role == persistence::MirrorRole::Writer) {
    context.flushed = [&hub, &clock] {
      hub.postOnce(persistence::kStorageFlushChannel,
                   persistence::changeMessage("storage-flushed", clock.now()));
    };
    return;
  }
  // The listener holds only a weak pointer, so a message after the gate is gone finds nothing, and
  // a message before the start finishes finds a null `mirror` and is ignored.
  shared_->flushes = hub.open(persistence::kStorageFlushChannel,
                              [weak = std::weak_ptr(shared_)](const domain::Json&) {
                                const auto alive = weak.lock();
                                if (alive && alive->mirror) alive->mirror->databaseChanged();
                              });
}

void StorageGate::windowHidden() {
  if (shared_->mirror) shared_->mirror->windowHidden();
}

void StorageGate::stop(std::function<void()> stopped) {
  shared_->wanted = false;
  shared_->flushes.reset();
  // Moved out, so a second stop() finds no mirror and only calls `stopped`.
  auto mirror = std::move(shared_->mirror);
  if (mirror && !mirror->stopped()) {
    mirror->stop(std::move(stopped));
  } else if (stopped) {
    stopped();
  }
}

}  // namespace plumora::app
