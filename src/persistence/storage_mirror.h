#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "domain/json_codec.h"
#include "persistence/entry_map.h"
#include "persistence/mirror_sql.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "persistence/working_store.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace plumora::persistence {

// `Writer` in the operator window: the database follows its working store.
// `Reader` in the participant window: its working store follows the database.
enum class MirrorRole { Writer, Reader };

struct MirrorContext {
  SqlService& sql;
  WorkingStore& store;
  platform::Scheduler& scheduler;
  platform::Log& log;
  // The reader tells its window's board to redraw with the message
  // {"type": "sqlite-state-updated", "updatedAt": ms}; empty when the display
  // channel is unavailable.
  std::function<void(const domain::Json& message)> announce = nullptr;
  std::string database = std::string(kDatabase);
  // The writer tells a reader in the same process that a flush has committed its
  // rows and revision, so the reader need not wait for its next poll; empty when no
  // reader listens.
  std::function<void()> flushed = nullptr;
};

// Keeps one window's working store and the database in step. Everything here runs
// on the event loop; the database work runs on the SQL thread from copies of the
// maps, so a tick never waits on the disk. A tick that meets a running one is
// dropped. A writer also flushes at the next turn of the event loop after a change of
// its store (every change of that turn together; a change during a flush is flushed
// right after it), so a change the operator saw is in the database within the time of
// a flush; its ticks remain the upper bound and retry a failed flush. The store, the
// log and the scheduler must outlive the mirror until it has stopped.
class StorageMirror : public std::enable_shared_from_this<StorageMirror> {
 public:
  static constexpr std::int64_t kWriterPeriodMs = 250;
  static constexpr std::int64_t kReaderPeriodMs = 500;

  StorageMirror(MirrorRole role, MirrorContext context);
  ~StorageMirror();
  StorageMirror(const StorageMirror&) = delete;
  StorageMirror& operator=(const StorageMirror&) = delete;

  // Ends the ticks. A writer first runs one last flush, after the running one if
  // there is one, so no change made before the stop is left behind; `stopped` runs
  // once the mirror will touch nothing any more.
  void stop(std::function<void()> stopped = {});
  // The operator window became hidden: flush at once (as soon as a running flush
  // has ended).
  void windowHidden();
  // A reader hears that the database has just changed: it reads at once (as soon as
  // a running tick has ended). Its timer keeps polling for every other change.
  void databaseChanged();

  MirrorRole role() const { return role_; }
  bool busy() const { return busy_; }
  bool stopped() const { return stopped_; }

 private:
  friend void startStorageMirror(MirrorRole, MirrorContext, Answer<std::shared_ptr<StorageMirror>>);

  void start(Answer<std::shared_ptr<StorageMirror>> started);
  void choose(DatabaseEntries database, Answer<std::shared_ptr<StorageMirror>> started);
  void copyStoreIntoDatabase(EntryMap databaseRows, Answer<std::shared_ptr<StorageMirror>> started);
  void startTicking();
  void followStore();
  void storeChanged(std::string_view key);

  void tick();
  void tickNowOrWhenIdle();
  void writerStep();
  void snapshotStep(EntryMap current, std::int64_t flushTime);
  void readerStep();
  void takeDatabase(DatabaseEntries database);
  void tickEnded(const std::optional<std::string>& error);
  void runFinalFlush();
  void finishStop();

  const MirrorRole role_;
  MirrorContext context_;
  EntryMap baseline_;
  std::string revision_;
  // A reader's stamps of the rows its baseline holds; empty when the baseline is not
  // what the database held (the next read then takes every row).
  RowStamps stamps_;
  // What a writer's flushes keep between them; used only on the SQL thread.
  std::shared_ptr<FlushTexts> flushTexts_ = std::make_shared<FlushTexts>();
  platform::TimerId timer_ = 0;
  std::optional<WorkingStore::ListenerId> storeListener_;
  // A flush is posted for the next turn of the event loop.
  bool flushPosted_ = false;
  bool busy_ = false;
  // A tick was asked for while one ran (hidden window, changed database).
  bool tickWhenIdle_ = false;
  bool stopping_ = false;
  bool finalFlushRan_ = false;
  bool stopped_ = false;
  std::function<void()> onStopped_;
};

// Loads the database, settles who wins (a database holding rows wins over the
// working store, unless it has no revision while the store holds entries; otherwise a
// writer copies its store into the database in one transaction), and starts the ticks. Answers the
// running mirror, or the failure of any start step; after a failure nothing has been started.
void startStorageMirror(MirrorRole role, MirrorContext context,
                        Answer<std::shared_ptr<StorageMirror>> started);

}  // namespace plumora::persistence
