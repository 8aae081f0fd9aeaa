#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/backup_envelope.h"
#include "persistence/backup_service.h"
#include "persistence/envelope_head_reader.h"
#include "persistence/operations_snapshot.h"
#include "persistence/snapshot_writer.h"
#include "persistence/working_store.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;

// Where the evening's backup stands, as the sidebar's chip shows it.
enum class BackupState { Checking, Saving, OfflineSaved, LocalOnly };
// The chip's class: "checking", "saving", "offline-saved", "local-only".
std::string_view backupStateClass(BackupState state);
std::string backupChipText(BackupState state, std::int64_t revision);

// A newer backup of the evening than the local copy, waiting for the operator.
struct RestoreCandidate {
  persistence::EnvelopeHead head;
  persistence::OperationsSnapshot snapshot;
};

// The evening's second line of defence: a snapshot of the whole operation state,
// stored at once in the working store after every change and sent to the local
// backup service 800 ms after the last change; at the start of an evening, the
// service's newest backup of it, offered for restore when it is clearly newer than
// the local copy. Runs on the event loop; the service answers there too.
class OperationsBackup {
 public:
  // The service gets the state this long after the last change.
  static constexpr std::int64_t kSendDelayMs = 800;
  // The service's newest backup is offered when it is newer than the local copy by more.
  static constexpr std::int64_t kNewerThanLocalMs = 1500;
  // A request without an answer by then has failed (its socket time-outs count per read).
  static constexpr std::int64_t kRequestDeadlineMs = 10000;

  // `service` may be null: every request then fails as if nothing answered.
  OperationsBackup(OperatorSession& session, persistence::WorkingStore& store,
                   persistence::BackupService* service, platform::Scheduler& scheduler,
                   platform::Random& random, platform::Log& log);
  ~OperationsBackup();
  OperationsBackup(const OperationsBackup&) = delete;
  OperationsBackup& operator=(const OperationsBackup&) = delete;

  BackupState state() const { return state_; }
  std::int64_t currentRevision() const { return currentRevision_; }
  std::int64_t shownRevision() const { return shownRevision_; }
  const std::optional<RestoreCandidate>& candidate() const { return candidate_; }
  // Automatic backups may run (the start-up check has answered and no restore waits).
  bool ready() const { return ready_; }
  bool checkDone() const { return checkDone_; }

  // After every command: the start-up check once the evening is settled, and an
  // automatic backup when the evening changed.
  void afterChange();

  // "백업 상태 복구": the candidate's evening replaces the running one's, unless its
  // board cannot stand, which the operation alert then says. True when the backup's
  // own court settings came back.
  bool restore();
  // "현재 맥북 상태 유지": the running evening becomes the service's newest.
  void keepCurrent();
  // A new evening: everything goes back to the start, the check runs again once the
  // new evening has court settings.
  void reset();

 private:
  bool startSettled() const;
  void startCheck();
  void checkAnswered(const persistence::BackupAnswer& answer,
                     const std::optional<persistence::EnvelopeHeadRead>& local,
                     const std::string& sessionKey);
  void checkFailed(const std::string& why);
  void cancelCheck();
  void backUp();
  void send();
  void published(const persistence::BackupAnswer& answer);
  void cancelSend();
  void sendFailed(const std::string& why);
  platform::TimerId deadline(void (OperationsBackup::*expired)());
  void checkExpired();
  void sendExpired();
  void report(const std::string& line);

  OperatorSession& session_;
  persistence::WorkingStore& store_;
  std::unique_ptr<persistence::BackupService> ownService_;
  persistence::BackupService& service_;
  platform::Scheduler& scheduler_;
  platform::Random& random_;
  platform::Log& log_;

  BackupState state_ = BackupState::Checking;
  std::int64_t currentRevision_ = 0;
  std::int64_t shownRevision_ = 0;
  std::optional<RestoreCandidate> candidate_;
  bool checkDone_ = false;
  bool ready_ = false;

  persistence::BackupRequestId checkRequest_ = 0;
  platform::TimerId checkDeadline_ = 0;
  // The conditions of automatic backups held after the last command, and what the
  // evening's records were when the last backup was taken.
  bool backingUp_ = false;
  std::uint64_t backedUpInputs_ = 0;
  persistence::SnapshotWriter writer_;
  // The last snapshot's evening and the request that sends it.
  std::string pendingKey_;
  platform::TimerId sendTimer_ = 0;
  persistence::BackupRequestId sendRequest_ = 0;
  platform::TimerId sendDeadline_ = 0;
  std::string lastReported_;
};

}  // namespace plumora::app
