/*
 * Keeps the evening's operation state backed up in two places and decides at start-up whether the
 * backup service holds a newer copy. afterChange runs after each command. Once the evening is
 * settled, it starts the one-time start-up check. Once backups are ready, it writes a snapshot to
 * the working store at once and schedules sending it to the service after a delay. Each request
 * has its own deadline timer. The check's answer either makes backups ready or holds a restore
 * candidate until restore or keepCurrent settles it. Answers and timers change state through
 * session_.run, so the session's effects, including afterChange, run again.
 */
#include "app/operations_backup.h"

#include <set>

#include "app/operator_session.h"
#include "persistence/backup_restore.h"
#include "persistence/envelope_head_reader.h"
#include "persistence/storage_keys.h"

namespace plumora::app {
namespace {

namespace keys = persistence::keys;
using persistence::BackupAnswer;
using persistence::EnvelopeHeadRead;

// The restore texts: the notice after success, and the alert's title and detail when the restore
// is refused.
constexpr const char* kBackupRestoredNotice =
    "맥 자동백업 파일에서 오늘의 코트 운영 상태를 복구했어요.";
constexpr const char* kBackupRefusedTitle = "백업 상태를 복구하지 못했어요";
constexpr const char* kBackupRefusedDetail =
    "현재 맥북 상태를 그대로 유지했습니다. 백업 서비스에 있는 기록은 지우지 않았어요.";

// Stands in when the program has no backup service: every request fails, answered
// on the event loop as a real one would be.
class UnreachableBackupService final : public persistence::BackupService {
 public:
  // alive_ is shared with every posted callback, so a callback that runs after this object is gone
  // reads false and does nothing.
  explicit UnreachableBackupService(platform::Scheduler& scheduler)
      : scheduler_(scheduler), alive_(std::make_shared<bool>(true)) {}
  ~UnreachableBackupService() override { *alive_ = false; }

  persistence::BackupRequestId fetchBackups(std::string_view, Answered answered) override {
    return answerLater(std::move(answered));
  }
  persistence::BackupRequestId publishBackup(std::string, Answered answered) override {
    return answerLater(std::move(answered));
  }
  // Cancelling only records the id; the posted callback checks the shared set and stays silent.
  void cancel(persistence::BackupRequestId id) override { cancelled_->insert(id); }

 private:
  // Ids count up from 1, so 0 can mean "no request" in OperationsBackup. The answer is posted, not
  // called, so the caller has stored the returned id before the answer arrives.
  persistence::BackupRequestId answerLater(Answered answered) {
    const auto id = next_++;
    scheduler_.post([alive = alive_, cancelled = cancelled_, id, answered = std::move(answered)] {
      if (*alive && !cancelled->count(id)) answered({0, "", "no backup service"});
    });
    return id;
  }

  platform::Scheduler& scheduler_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<std::set<persistence::BackupRequestId>> cancelled_ =
      std::make_shared<std::set<persistence::BackupRequestId>>();
  persistence::BackupRequestId next_ = 1;
};

// A status of 0 carries its reason in failure, as the unreachable service's answers do. Any other
// status is reported as its number, so 500 gives "500".
std::string backupFailureOf(const BackupAnswer& answer) {
  return answer.status == 0 ? answer.failure : std::to_string(answer.status);
}

}  // namespace

// The value after the switch is reached only for a value outside the enum's four names.
std::string_view backupStateClass(BackupState state) {
  switch (state) {
    case BackupState::Checking: return "checking";
    case BackupState::Saving: return "saving";
    case BackupState::OfflineSaved: return "offline-saved";
    case BackupState::LocalOnly: return "local-only";
  }
  return "checking";
}

std::string backupChipText(BackupState state, std::int64_t revision) {
  switch (state) {
    case BackupState::Checking: return "운영 백업 확인 중";
    case BackupState::Saving: return "운영 상태 백업 중";
    case BackupState::OfflineSaved: return "맥 파일 자동백업 · REV " + std::to_string(revision);
    case BackupState::LocalOnly: return "앱 저장만 · 백업 준비 중";
  }
  return "";
}

// With a null service, an owned UnreachableBackupService is made and service_ refers to it. The
// header declares ownService_ before service_, so it already exists when service_ is bound.
OperationsBackup::OperationsBackup(OperatorSession& session, persistence::WorkingStore& store,
                                   persistence::BackupService* service,
                                   platform::Scheduler& scheduler, platform::Random& random,
                                   platform::Log& log)
    : session_(session),
      store_(store),
      ownService_(service ? nullptr : std::make_unique<UnreachableBackupService>(scheduler)),
      service_(service ? *service : *ownService_),
      scheduler_(scheduler),
      random_(random),
      log_(log) {}

// The pending timers and requests hold callbacks that capture this, so both chains are cancelled
// here.
OperationsBackup::~OperationsBackup() {
  cancelCheck();
  cancelSend();
}

// The session key is derived from the court settings, so neither the check nor a backup can run
// before they exist.
bool OperationsBackup::startSettled() const {
  return session_.loadingDone() && session_.startState() == StartState::Ready &&
         session_.state().courtSettings.has_value();
}

void OperationsBackup::afterChange() {
  const bool settled = startSettled();
  // A check whose evening is no longer settled is dropped; it runs again once it is.
  if (checkRequest_ && !settled) {
    cancelCheck();
    checkDone_ = false;
  }
  if (!checkDone_ && settled) startCheck();

  // Without ready_ (check pending or a candidate waiting) or a settled evening, any pending send
  // is dropped and backingUp_ is cleared. The next ready, settled call then backs up even if the
  // inputs sum has not moved.
  if (!ready_ || !settled) {
    if (backingUp_) cancelSend();
    backingUp_ = false;
    return;
  }
  const std::uint64_t inputs = session_.backupInputs();
  // An unchanged sum means no backed-up record changed since the last backup, so a view change
  // alone takes no backup.
  if (backingUp_ && inputs == backedUpInputs_) return;
  backingUp_ = true;
  backedUpInputs_ = inputs;
  backUp();
}

// ---- the start-up check ----

void OperationsBackup::startCheck() {
  // The check is marked done first, so a failure below still counts as the one check. It runs
  // again only after afterChange or reset clears the flag.
  checkDone_ = true;
  const std::string key = persistence::backupSessionKey(*session_.state().courtSettings);
  std::optional<EnvelopeHeadRead> local;
  // A stored copy that cannot be parsed fails the check without asking the service. A readable
  // copy for another session key is ignored, as if absent.
  if (const auto stored = store_.get(keys::kAdminBackup)) {
    local = persistence::envelopeHeadFromText(stored->str());
    if (!local) {
      checkFailed("the local backup cannot be read");
      return;
    }
    // A copy of another evening says nothing about this one.
    if (local->head.sessionKey != key) local.reset();
  }
  // The answer callback and the deadline timer both capture this; cancelCheck cancels both.
  checkRequest_ = service_.fetchBackups(
      key, [this, local, key](BackupAnswer answer) { checkAnswered(answer, local, key); });
  checkDeadline_ = deadline(&OperationsBackup::checkExpired);
}

void OperationsBackup::checkAnswered(const BackupAnswer& answer,
                                     const std::optional<EnvelopeHeadRead>& local,
                                     const std::string& sessionKey) {
  // The id is cleared and the deadline cancelled first, so the expiry path cannot also report this
  // request.
  checkRequest_ = 0;
  scheduler_.cancel(checkDeadline_);
  if (!answer.succeeded()) {
    session_.run([&] { checkFailed(backupFailureOf(answer)); });
    return;
  }
  const auto list = persistence::backupListHeadFromText(answer.body);
  // An answer that is not a list, or whose newest entry belongs to another session key, is a
  // failure. A list with no newest entry is accepted.
  if (!list || (list->newest && list->newest->head.sessionKey != sessionKey)) {
    session_.run([&] {
      checkFailed(backupFailureOf(answer) +
                  " (an answer that is not a list of this evening's backups)");
    });
    return;
  }
  const auto& newest = list->newest;
  // The backup is offered only if it has the current snapshot version and there is no local copy,
  // or it is newer by more than 1500 ms. With local createdAt 9000, a service copy at 10000
  // (difference 1000) is not offered; one at 11000 (difference 2000) is.
  const bool newer = newest && newest->stateVersion == persistence::kSnapshotVersion &&
                     (!local || newest->head.createdAt - local->head.createdAt > kNewerThanLocalMs);
  // Only a backup on offer is read whole: with a long history it runs to megabytes.
  std::optional<persistence::OperationsSnapshot> snapshot;
  if (newer) {
    const auto whole = persistence::backupListFromText(answer.body);
    // The full parse must agree with the head-only parse on the newest entry's head; a mismatch
    // counts as unreadable.
    if (!whole || !whole->newest || whole->newest->head != newest->head) {
      session_.run([&] { checkFailed(backupFailureOf(answer) + " (an unreadable backup)"); });
      return;
    }
    snapshot = persistence::snapshotFromJson(whole->newest->state, scheduler_.now(), random_);
  }
  session_.run([&] {
    lastReported_.clear();
    // The revision comes from the service's newest backup, else from the local copy, else 0.
    currentRevision_ = newest ? newest->head.revision : local ? local->head.revision : 0;
    shownRevision_ = currentRevision_;
    // The state is OfflineSaved when the service holds any backup of this evening, LocalOnly when
    // it holds none. With a candidate, ready_ stays false, so no automatic backup overwrites
    // either copy until the operator answers.
    state_ = newest ? BackupState::OfflineSaved : BackupState::LocalOnly;
    if (snapshot) {
      candidate_ = RestoreCandidate{newest->head, std::move(*snapshot)};
    } else {
      ready_ = true;
    }
  });
}

// Automatic backups still run: the local copy at once, the service after the delay.
void OperationsBackup::checkFailed(const std::string& why) {
  report("PLUMORA offline backup fetch failed: " + why);
  state_ = BackupState::LocalOnly;
  ready_ = true;
}

void OperationsBackup::checkExpired() {
  // The deadline timer fires outside any command, so the failure goes through session_.run to
  // trigger the session's effects.
  service_.cancel(checkRequest_);
  checkRequest_ = 0;
  checkDeadline_ = 0;
  session_.run(
      [&] { checkFailed("no answer within " + std::to_string(kRequestDeadlineMs) + " ms"); });
}

void OperationsBackup::cancelCheck() {
  if (checkRequest_) service_.cancel(checkRequest_);
  checkRequest_ = 0;
  // Both ids are cleared, so afterChange sees no check in flight.
  scheduler_.cancel(checkDeadline_);
  checkDeadline_ = 0;
}

// ---- automatic backups ----

void OperationsBackup::backUp() {
  const EveningState& evening = session_.state();
  const std::string key = persistence::backupSessionKey(*evening.courtSettings);
  const domain::Millis savedAt = scheduler_.now();
  // The writer gets the whole evening plus the history length left unchanged since its last
  // update. The envelope is stored locally at once with the current revision and the save time.
  writer_.update({savedAt, evening.roster, evening.courtSettings, evening.matches, evening.queues,
                  evening.completedGames, session_.unreadableHistory(), evening.lockedCourtNumbers,
                  evening.lockedPlayerIds},
                 session_.takeBackupHistoryPrefix());
  store_.set(keys::kAdminBackup, writer_.envelope({0, key, currentRevision_, savedAt,
                                                   std::string(persistence::kAutoBackupAction)}));
  // Each backup drops any pending send and restarts the delay. Changes 100 ms apart send once, 800
  // ms after the last of them.
  cancelSend();
  pendingKey_ = key;
  sendTimer_ = scheduler_.after(kSendDelayMs, [this] {
    sendTimer_ = 0;
    send();
  });
}

void OperationsBackup::send() {
  // run re-enters afterChange, which sees unchanged inputs and starts no new backup.
  session_.run([&] { state_ = BackupState::Saving; });
  // The body comes from the writer's latest update, so it carries the state of the most recent
  // backUp.
  auto body = writer_.publishBody(pendingKey_, persistence::kAutoBackupAction);
  sendRequest_ =
      service_.publishBackup(std::move(body), [this](BackupAnswer answer) { published(answer); });
  sendDeadline_ = deadline(&OperationsBackup::sendExpired);
}

void OperationsBackup::published(const BackupAnswer& answer) {
  sendRequest_ = 0;
  scheduler_.cancel(sendDeadline_);
  sendDeadline_ = 0;
  if (!answer.succeeded()) {
    sendFailed(backupFailureOf(answer));
    return;
  }
  const auto stored = persistence::envelopeHeadFromText(answer.body);
  // The reply must parse as an envelope head of the current snapshot version and of the key that
  // was sent; anything else counts as a failed publish.
  if (!stored || stored->stateVersion != persistence::kSnapshotVersion ||
      stored->head.sessionKey != pendingKey_) {
    sendFailed(backupFailureOf(answer) + " (an answer that is not the stored backup)");
    return;
  }
  session_.run([&] {
    lastReported_.clear();
    // The service's own head over the state as sent (a change since would have dropped
    // this answer): the next start compares its newest backup with this copy's time.
    store_.set(keys::kAdminBackup, writer_.envelope(stored->head));
    currentRevision_ = stored->head.revision;
    shownRevision_ = currentRevision_;
    state_ = BackupState::OfflineSaved;
  });
}

void OperationsBackup::sendFailed(const std::string& why) {
  // The local copy written by backUp still stands; the next change to the backed-up records sends
  // again.
  report("PLUMORA offline backup publish failed: " + why);
  session_.run([&] { state_ = BackupState::LocalOnly; });
}

void OperationsBackup::sendExpired() {
  service_.cancel(sendRequest_);
  sendRequest_ = 0;
  sendDeadline_ = 0;
  // The timer has already fired, so only the request is cancelled before the failure is reported.
  sendFailed("no answer within " + std::to_string(kRequestDeadlineMs) + " ms");
}

// Stops all three stages of a send: the delay timer, the request and its deadline.
void OperationsBackup::cancelSend() {
  scheduler_.cancel(sendTimer_);
  sendTimer_ = 0;
  if (sendRequest_) service_.cancel(sendRequest_);
  sendRequest_ = 0;
  scheduler_.cancel(sendDeadline_);
  sendDeadline_ = 0;
}

// Wraps a member function in a 10000 ms timer. The returned id is what checkDeadline_ or
// sendDeadline_ keep for cancelling.
platform::TimerId OperationsBackup::deadline(void (OperationsBackup::*expired)()) {
  return scheduler_.after(kRequestDeadlineMs, [this, expired] { (this->*expired)(); });
}

// A service that stays down fails every attempt the same way: said once.
void OperationsBackup::report(const std::string& line) {
  // Only a repeat of the exact previous line is skipped. A success clears lastReported_, so the
  // same failure after a success is logged again.
  if (line == lastReported_) return;
  lastReported_ = line;
  log_.write(line);
}

// ---- the operator's answer ----

bool OperationsBackup::restore() {
  // restoreEvening gets the candidate snapshot with the running roster, court settings and shuttle
  // rule. It either refuses or returns an evening to install.
  if (!candidate_) return false;
  const EveningState& running = session_.state();
  auto outcome = persistence::restoreEvening(
      candidate_->snapshot, {running.roster, running.courtSettings, running.shuttleRule},
      scheduler_.now(), random_);
  bool settingsRestored = false;
  // Every replacement happens inside one run, and showAlert and showNotice only nest inside it.
  // The effects, including the next backup, therefore run once, after the whole evening is in
  // place.
  session_.run([&] {
    candidate_.reset();
    ready_ = true;
    if (const auto* refusal = std::get_if<persistence::RestoreRefusal>(&outcome)) {
      // The running evening stays and becomes the service's newest backup.
      state_ = BackupState::Saving;
      session_.showAlert(kBackupRefusedTitle, refusal->message, kBackupRefusedDetail);
      return;
    }
    auto& evening = std::get<persistence::RestoredEvening>(outcome);
    // An undo point taken before the restore would bring part of the old evening back.
    session_.dismissUndo();
    session_.replaceRoster(std::move(evening.roster));
    session_.replaceCourtSettings(std::move(evening.courtSettings));
    session_.writeCourtSettings();
    session_.replaceBoard(std::move(evening.matches), std::move(evening.queues));
    session_.replaceCompletedGames(std::move(evening.completedGames),
                                   std::move(evening.unreadableHistory));
    session_.replacePins(std::move(evening.lockedCourtNumbers), std::move(evening.lockedPlayerIds));
    settingsRestored = evening.settingsRestored;
    // A restore that brought court settings back closes the setup panel; the caller learns this
    // from the return value.
    if (settingsRestored) session_.setSetupOpen(false);
    state_ = BackupState::OfflineSaved;
    session_.showNotice(kBackupRestoredNotice);
  });
  return settingsRestored;
}

// With a candidate, backups become ready. The run's afterChange then sees backingUp_ false and
// takes the first automatic backup, which becomes the service's newest.
void OperationsBackup::keepCurrent() {
  if (!candidate_) return;
  session_.run([&] {
    candidate_.reset();
    ready_ = true;
    state_ = BackupState::Saving;
  });
}

// Cancels all pending work and returns the state fields to their initial values. checkDone_ false
// lets afterChange run the check again once the new evening settles.
void OperationsBackup::reset() {
  cancelCheck();
  cancelSend();
  checkDone_ = false;
  currentRevision_ = 0;
  shownRevision_ = 0;
  candidate_.reset();
  ready_ = false;
  state_ = BackupState::Checking;
  backingUp_ = false;
  lastReported_.clear();
}

}  // namespace plumora::app
