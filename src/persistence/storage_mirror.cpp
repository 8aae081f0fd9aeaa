#include "persistence/storage_mirror.h"

#include <utility>

#include "persistence/mirror_sql.h"

namespace plumora::persistence {
namespace {

using Started = Answer<std::shared_ptr<StorageMirror>>;

constexpr std::string_view kStoreRefused = "the working store refused a write";

// The database wins when it holds rows, unless no flush ever finished in it (no
// revision) while the store holds the evening: such rows can only be what was left of
// an interrupted first copy, and taking them would remove every key they lack.
bool databaseWins(const EntryMap& databaseRows, const std::string& revision,
                  const EntryMap& local) {
  if (databaseRows.empty()) return false;
  return !revision.empty() || local.empty();
}

}  // namespace

StorageMirror::StorageMirror(MirrorRole role, MirrorContext context)
    : role_(role), context_(std::move(context)) {}

// The store may be gone by now when the mirror was never stopped; its listener then
// finds no mirror and does nothing.
StorageMirror::~StorageMirror() { context_.scheduler.cancel(timer_); }

void startStorageMirror(MirrorRole role, MirrorContext context, Started started) {
  std::make_shared<StorageMirror>(role, std::move(context))->start(std::move(started));
}

// ---- start ----

void StorageMirror::start(Started started) {
  context_.sql.load(context_.database,
                    [self = shared_from_this(), started](Outcome<std::string> loaded) mutable {
                      if (!loaded.ok()) return started(Failure{loaded.error()});
                      self->context_.sql.run<DatabaseEntries>(
                          self->context_.database, readDatabaseEntries,
                          [self, started](Outcome<DatabaseEntries> read) mutable {
                            if (!read.ok()) return started(Failure{read.error()});
                            self->choose(std::move(read).value(), std::move(started));
                          });
                    });
}

void StorageMirror::choose(DatabaseEntries database, Started started) {
  revision_ = std::move(database.revision);
  EntryMap local = collectEntries(context_.store);
  if (databaseWins(database.entries, revision_, local)) {
    if (!applyEntries(database.entries, context_.store)) {
      return started(Failure{std::string(kStoreRefused)});
    }
    baseline_ = std::move(database.entries);
    stamps_ = std::move(database.stamps);
    startTicking();
    return started(shared_from_this());
  }
  baseline_ = std::move(local);
  if (role_ == MirrorRole::Writer && !baseline_.empty()) {
    return copyStoreIntoDatabase(std::move(database.entries), std::move(started));
  }
  startTicking();
  started(shared_from_this());
}

void StorageMirror::copyStoreIntoDatabase(EntryMap databaseRows, Started started) {
  const std::int64_t flushTime = flushTimeAfter(context_.scheduler.now(), revision_);
  context_.sql.run<std::string>(
      context_.database,
      [rows = std::move(databaseRows), store = baseline_,
       flushTime](Database& database) -> Outcome<std::string> {
        auto copied = persistence::copyStoreIntoDatabase(database, rows, store, flushTime);
        if (!copied.ok()) return Failure{copied.error()};
        return readRevision(database);
      },
      [self = shared_from_this(), started](Outcome<std::string> revision) mutable {
        if (!revision.ok()) return started(Failure{revision.error()});
        self->revision_ = std::move(revision).value();
        self->startTicking();
        started(self);
      });
}

void StorageMirror::startTicking() {
  const auto period = role_ == MirrorRole::Writer ? kWriterPeriodMs : kReaderPeriodMs;
  timer_ = context_.scheduler.every(period, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->tick();
  });
  if (role_ == MirrorRole::Writer) followStore();
}

void StorageMirror::followStore() {
  storeListener_ = context_.store.subscribe([weak = weak_from_this()](std::string_view key) {
    if (auto self = weak.lock()) self->storeChanged(key);
  });
}

// Every change of this turn of the event loop goes into one flush at the next turn.
void StorageMirror::storeChanged(std::string_view key) {
  if (flushPosted_ || stopping_ || !isMirroredKey(key)) return;
  flushPosted_ = true;
  context_.scheduler.post([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (!self) return;
    self->flushPosted_ = false;
    self->tickNowOrWhenIdle();
  });
}

// ---- ticks ----

void StorageMirror::tick() {
  if (stopping_ || busy_) return;
  busy_ = true;
  role_ == MirrorRole::Writer ? writerStep() : readerStep();
}

void StorageMirror::writerStep() {
  EntryMap current = collectEntries(context_.store);
  if (diffEntries(baseline_, current).empty()) {
    // Equal texts; keeping the store's own copies lets the next tick compare
    // without reading them.
    baseline_ = std::move(current);
    return tickEnded(std::nullopt);
  }
  const std::int64_t flushTime = flushTimeAfter(context_.scheduler.now(), revision_);
  context_.sql.run<bool>(
      context_.database,
      [baseline = baseline_, current, flushTime, texts = flushTexts_](Database& database) {
        return writeChangedRows(database, baseline, current, flushTime, *texts);
      },
      [self = shared_from_this(), current, flushTime](Outcome<bool> written) mutable {
        if (!written.ok()) return self->tickEnded(written.error());
        if (!written.value()) {
          self->baseline_ = std::move(current);
          return self->tickEnded(std::nullopt);
        }
        self->revision_ = std::to_string(flushTime);
        if (self->context_.flushed) self->context_.flushed();
        // The rows are in: a reader told just now reaches the SQL thread before the
        // snapshot (a copy of the whole store, history included) does.
        self->context_.scheduler.post([self, current = std::move(current), flushTime]() mutable {
          self->snapshotStep(std::move(current), flushTime);
        });
      });
}

// The baseline moves only once the whole flush is in; a failed snapshot makes the
// next flush write the same rows again, which is harmless.
void StorageMirror::snapshotStep(EntryMap current, std::int64_t flushTime) {
  context_.sql.run<Done>(
      context_.database,
      [current, flushTime, texts = flushTexts_](Database& database) {
        return writeSnapshot(database, current, flushTime, *texts);
      },
      [self = shared_from_this(), current](Outcome<Done> written) mutable {
        if (!written.ok()) return self->tickEnded(written.error());
        self->baseline_ = std::move(current);
        self->tickEnded(std::nullopt);
      });
}

void StorageMirror::readerStep() {
  context_.sql.run<std::optional<DatabaseEntries>>(
      context_.database,
      [known = DatabaseEntries{baseline_, revision_, stamps_}](Database& database) {
        return readChangedEntries(database, known);
      },
      [self = shared_from_this()](Outcome<std::optional<DatabaseEntries>> read) mutable {
        if (!read.ok()) return self->tickEnded(read.error());
        if (!read.value()) return self->tickEnded(std::nullopt);
        self->takeDatabase(std::move(*read.value()));
      });
}

void StorageMirror::takeDatabase(DatabaseEntries database) {
  if (stopped_) return tickEnded(std::nullopt);  // the window is going away
  if (!applyEntries(database.entries, context_.store)) {
    return tickEnded(std::string(kStoreRefused));
  }
  baseline_ = std::move(database.entries);
  revision_ = std::move(database.revision);
  stamps_ = std::move(database.stamps);
  if (context_.announce) {
    context_.announce(
        domain::Json{{"type", "sqlite-state-updated"}, {"updatedAt", context_.scheduler.now()}});
  }
  tickEnded(std::nullopt);
}

void StorageMirror::tickEnded(const std::optional<std::string>& error) {
  busy_ = false;
  if (error) context_.log.write("PLUMORA SQLite synchronization failed: " + *error);
  if (stopped_) return;
  if (stopping_) return finalFlushRan_ ? finishStop() : runFinalFlush();
  if (tickWhenIdle_) {
    tickWhenIdle_ = false;
    tick();
  }
}

// ---- hidden window and stop ----

void StorageMirror::windowHidden() {
  if (role_ == MirrorRole::Writer) tickNowOrWhenIdle();
}

void StorageMirror::databaseChanged() {
  if (role_ == MirrorRole::Reader) tickNowOrWhenIdle();
}

void StorageMirror::tickNowOrWhenIdle() {
  if (stopping_) return;
  if (busy_) {
    tickWhenIdle_ = true;
    return;
  }
  tick();
}

void StorageMirror::stop(std::function<void()> stopped) {
  if (stopping_) return;
  stopping_ = true;
  onStopped_ = std::move(stopped);
  context_.scheduler.cancel(timer_);
  if (storeListener_) context_.store.unsubscribe(*std::exchange(storeListener_, std::nullopt));
  if (role_ == MirrorRole::Reader) return finishStop();
  if (!busy_) runFinalFlush();
}

void StorageMirror::runFinalFlush() {
  finalFlushRan_ = true;
  busy_ = true;
  writerStep();
}

void StorageMirror::finishStop() {
  stopped_ = true;
  if (auto stopped = std::move(onStopped_)) stopped();
}

}  // namespace plumora::persistence
