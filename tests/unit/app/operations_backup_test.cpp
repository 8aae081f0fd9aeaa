/*
 * Tests OperationsBackup through an OperatorSession wired to a FakeBackupService. On load the
 * session asks the service for the evening's newest backup (a GET) and decides whether to offer it
 * as a restore candidate. Once ready, it writes changes to the local kAdminBackup copy and, after
 * kSendDelayMs without further change, publishes them (a POST). The fixture answers the fake's
 * waiting requests by hand and reads the chip text, the local envelope and the log to follow each
 * step. Cases cover the no-service path, when a newer backup is offered, debouncing, cancellation,
 * faults and deadlines, restore checks, and how a new evening or the previous-evening prompt
 * resets or holds the check.
 */
#include "app/operations_backup.h"

#include "app/setup_commands.h"
#include "persistence/backup_envelope.h"
#include "persistence/operations_snapshot.h"
#include "session_fixture.h"
#include "support/fake_backup_service.h"

namespace plumora::app {
namespace {

using testing::FakeBackupService;

class BackupTest : public SessionTest {
 protected:
  BackupTest() {
    // Counts every write to the local backup key, so tests can tell whether a change rewrote the
    // local copy.
    store_.subscribe([this](std::string_view key) {
      if (key == keys::kAdminBackup) ++localWrites_;
    });
  }
  // The session cancels its requests as it goes: before the service does.
  ~BackupTest() override { session_.reset(); }

  // Stores court settings first, because the check runs only for an evening that has courts.
  OperatorSession& startBacked(std::vector<int> numbers = {1, 2}) {
    store(keys::kCourts, domain::toJson(settings(numbers)));
    session_ = std::make_unique<OperatorSession>(
        SessionServices{store_, scheduler_, random_, hub_, log_, &service_});
    session_->load();
    return *session_;
  }

  // The session key of the default two-court evening, derived from settings() with the fixed id
  // and kNow.
  std::string key() const { return persistence::backupSessionKey(settings({1, 2})); }
  domain::CourtSettings settings(std::vector<int> numbers) const {
    return domain::CourtSettings{static_cast<int>(numbers.size()), numbers,
                                 domain::ShuttleMode::Collect, kNow, "session-1-abc"};
  }

  Json envelope(std::int64_t revision, domain::Millis createdAt, Json state) const {
    // The id is set equal to the revision, matching how the fake stores backups.
    return Json{{"id", revision},
                {"sessionKey", key()},
                {"revision", revision},
                {"createdAt", createdAt},
                {"lastAction", "운영 상태 자동 저장"},
                {"state", std::move(state)}};
  }
  // A snapshot of the two courts with the given roster and nothing on the board.
  Json snapshotState(std::vector<domain::Participant> players) const {
    Json list = Json::array();
    // Players are stored in their reference summary form, as a snapshot keeps them.
    for (const auto& p : players) list.push_back(domain::playerRefSummaryToJson(p));
    return Json{{"version", 1},
                {"savedAt", kNow},
                {"players", list},
                {"courtSettings", domain::toJson(settings({1, 2}))},
                {"matches", nullptr},
                {"courtQueues", Json::object()},
                {"completedGames", Json::array()},
                {"lockedCourtNumbers", Json::array()},
                {"lockedPlayerIds", Json::array()}};
  }

  void answerCheck(const std::vector<Json>& envelopes) {
    service_.answer("GET", 200, FakeBackupService::listOf(envelopes));
  }
  // The service stores the waiting backup as revision `revision`, made at `createdAt`.
  void answerPublish(std::int64_t revision, domain::Millis createdAt) {
    // An ASSERT here returns only from this helper, but it still fails the test.
    auto waiting = service_.waiting("POST");
    ASSERT_FALSE(waiting.empty());
    service_.answer(
        "POST", 201,
        FakeBackupService::storedFrom(waiting.front()->body, revision, revision, createdAt));
  }

  void changeRoster(int men) {
    // Replaces the roster with n men through a session command; each call is one change to back
    // up.
    session_->run([&] { session_->replaceRoster(testing::menAndWomen(men, 0)); });
  }

  std::string chip() const {
    const auto& backup = session_->backup();
    return backupChipText(backup.state(), backup.shownRevision());
  }

  // Empty when nothing is stored locally; otherwise the parsed envelope from envelopeFromText.
  std::optional<persistence::BackupEnvelope> local() const {
    const auto text = store_.get(keys::kAdminBackup);
    return text ? persistence::envelopeFromText(text->str()) : std::nullopt;
  }

  FakeBackupService service_;
  int localWrites_ = 0;
};

TEST_F(BackupTest, WithoutAServiceTheChipSaysLocalOnlyAfterTheStartAndAfterEachChange) {
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  session_ = std::make_unique<OperatorSession>(
      SessionServices{store_, scheduler_, random_, hub_, log_, /*backup=*/nullptr});
  session_->load();
  // The check is posted rather than run during load, so the chip shows that a check is in progress
  // until posted work runs.
  EXPECT_EQ(chip(), "운영 백업 확인 중");
  scheduler_.runPosted();
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
  EXPECT_EQ(session_->backup().state(), BackupState::LocalOnly);

  changeRoster(2);
  ASSERT_TRUE(local());
  // Nothing has been published, so the local envelope carries id and revision 0 while still
  // holding the current state.
  EXPECT_EQ(local()->head, (persistence::EnvelopeHead{0, key(), 0, kNow, "운영 상태 자동 저장"}));
  EXPECT_EQ(local()->state["players"].size(), 2u);
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
  // A service that stays down is reported once per kind of failure.
  changeRoster(3);
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  scheduler_.runPosted();
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
  // Two sends fail with the same cause, yet only one publish line is logged, next to the one fetch
  // line.
  EXPECT_EQ(log_.lines(),
            (std::vector<std::string>{"PLUMORA offline backup fetch failed: no backup service",
                                      "PLUMORA offline backup publish failed: no backup service"}));
}

TEST_F(BackupTest, ANewestBackupOnlySlightlyNewerIsNotOfferedAndTheChipShowsItsRevision) {
  store(keys::kAdminBackup, envelope(6, kNow - 10'000, snapshotState({})));
  OperatorSession& session = startBacked();
  ASSERT_EQ(service_.waiting("GET").size(), 1u);
  EXPECT_EQ(service_.waiting("GET")[0]->sessionKey, "2023-11-15--session-1-abc");
  // The service's revision 7 is only 1000 ms newer than the local revision 6, and is not offered;
  // the next test offers one 2000 ms newer.
  answerCheck({envelope(7, kNow - 10'000 + 1000, snapshotState({testing::man("x")}))});
  EXPECT_FALSE(session.backup().candidate());
  EXPECT_TRUE(session.backup().ready());
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 7");
  // Automatic backups start at once, carrying the service's revision.
  EXPECT_EQ(local()->head.revision, 7);
}

TEST_F(BackupTest, ANewestBackupClearlyNewerIsOfferedAndNothingIsSentUntilTheOperatorAnswers) {
  store(keys::kAdminBackup, envelope(6, kNow - 10'000, snapshotState({})));
  OperatorSession& session = startBacked();
  answerCheck({envelope(7, kNow - 10'000 + 2000, snapshotState({testing::man("x")}))});
  ASSERT_TRUE(session.backup().candidate());
  EXPECT_EQ(session.backup().candidate()->head.revision, 7);
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 7");
  const int writesBefore = localWrites_;
  // While a candidate waits for the operator, changes are neither written locally nor sent.
  changeRoster(2);
  scheduler_.advance(5000);
  EXPECT_EQ(service_.count("POST"), 0u);
  EXPECT_EQ(localWrites_, writesBefore);

  // Keeping the current state drops the candidate and resumes backups, and the next send carries
  // the two players added meanwhile.
  session.backup().keepCurrent();
  EXPECT_FALSE(session.backup().candidate());
  EXPECT_EQ(chip(), "운영 상태 백업 중");
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  ASSERT_EQ(service_.waiting("POST").size(), 1u);
  EXPECT_EQ(Json::parse(service_.waiting("POST")[0]->body)["state"]["players"].size(), 2u);
  answerPublish(8, kNow + 6000);
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 8");
}

TEST_F(BackupTest, ABackupOfAnotherVersionIsNeverOffered) {
  OperatorSession& session = startBacked();
  Json later = snapshotState({testing::man("x")});
  later["version"] = 2;
  // Although a minute newer, a snapshot of version 2 is not offered; its revision still shows on
  // the chip.
  answerCheck({envelope(4, kNow + 60'000, later)});
  EXPECT_FALSE(session.backup().candidate());
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 4");
}

TEST_F(BackupTest, TenChangesAHundredMillisecondsApartSendOneBackupAfterTheLast) {
  OperatorSession& session = startBacked();
  answerCheck({});
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
  const int writesBefore = localWrites_;
  for (int n = 1; n <= 10; ++n) {
    changeRoster(n);
    // Each change restarts the send delay, so no POST goes out between changes that come 100 ms
    // apart.
    scheduler_.advance(100);
  }
  EXPECT_EQ(localWrites_ - writesBefore, 10);
  EXPECT_EQ(local()->state["players"].size(), 10u);
  // The loop already advanced 100 ms after the last change; with the 800 ms delay, 100 + 699 = 799
  // is one millisecond short, and the next advance sends.
  scheduler_.advance(OperationsBackup::kSendDelayMs - 100 - 1);
  EXPECT_EQ(service_.count("POST"), 0u);
  scheduler_.advance(1);
  ASSERT_EQ(service_.count("POST"), 1u);
  const Json body = Json::parse(service_.waiting("POST")[0]->body);
  EXPECT_EQ(body["sessionKey"], key());
  EXPECT_EQ(body["lastAction"], "운영 상태 자동 저장");
  EXPECT_EQ(body["state"]["players"].size(), 10u);

  answerPublish(1, kNow + 2000);
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 1");
  // After publishing, the local copy takes the service's id, revision and creation time.
  EXPECT_EQ(local()->head,
            (persistence::EnvelopeHead{1, key(), 1, kNow + 2000, "운영 상태 자동 저장"}));
  EXPECT_EQ(session.backup().currentRevision(), 1);
}

TEST_F(BackupTest, AChangeWhileABackupIsOnItsWayCancelsItAndItsAnswerIsDropped) {
  startBacked();
  answerCheck({});
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  ASSERT_EQ(service_.waiting("POST").size(), 1u);
  const auto first = service_.waiting("POST")[0]->id;
  changeRoster(1);
  // Request ids start at 1, so the first POST is at index first - 1; the change cancels it.
  EXPECT_TRUE(service_.requests[first - 1].cancelled);
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  ASSERT_EQ(service_.waiting("POST").size(), 1u);
  // The replacement POST carries the state after the change.
  EXPECT_EQ(Json::parse(service_.waiting("POST")[0]->body)["state"]["players"].size(), 1u);
}

TEST_F(BackupTest, ServiceFaultsEndInLocalOnlyAndKeepTheEveningAsItIs) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"a server error", 500, "{}"},
      {"no answer", 0, ""},
      {"malformed JSON", 200, "{\"backups\":["},
      {"backups of the wrong type", 200, "{\"backups\":{}}"},
      {"a revision that is not an integer", 200, FakeBackupService::listOf({[&] {
         Json e = envelope(7, kNow + 60'000, snapshotState({testing::man("x")}));
         // A revision of 7.5 is not an integer, so the list counts as a fault.
         e["revision"] = 7.5;
         return e;
       }()})},
      {"a backup of another evening", 200, FakeBackupService::listOf({[&] {
         Json e = envelope(7, kNow + 60'000, snapshotState({testing::man("x")}));
         // A backup from another evening's key is treated as a fault, not as a candidate.
         e["sessionKey"] = "2023-11-14--other";
         return e;
       }()})},
  };
  for (const auto& c : cases) {
    // The session goes first because it holds a pointer to service_, which is replaced next.
    session_.reset();
    service_ = FakeBackupService();
    store_.remove(keys::kAdminBackup);
    store(keys::kPlayers, Json::array({domain::toJson(testing::man("here"))}));
    OperatorSession& session = startBacked();
    service_.answer("GET", c.status, c.body);
    // Every fault ends in LocalOnly with no candidate, and the stored roster of one stays as
    // loaded.
    EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중") << c.what;
    EXPECT_FALSE(session.backup().candidate()) << c.what;
    ASSERT_EQ(session.state().roster.size(), 1u) << c.what;
    // The next change still tries the service.
    changeRoster(2);
    scheduler_.advance(OperationsBackup::kSendDelayMs);
    EXPECT_EQ(service_.waiting("POST").size(), 1u) << c.what;
    // The same fault on the publish keeps the chip at LocalOnly.
    service_.answer("POST", c.status, c.body);
    EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중") << c.what;
  }
}

TEST_F(BackupTest, AServiceThatNeverAnswersFailsAtTheDeadline) {
  startBacked();
  // One millisecond before the deadline, the check is still running.
  scheduler_.advance(OperationsBackup::kRequestDeadlineMs - 1);
  EXPECT_EQ(chip(), "운영 백업 확인 중");
  scheduler_.advance(1);
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
  EXPECT_TRUE(service_.requests[0].cancelled);
}

TEST_F(BackupTest, AnUnreadableLocalCopyFailsTheCheckWithoutAskingTheService) {
  // A truncated local envelope cannot be read, so the check fails before any GET is made.
  store_.set(keys::kAdminBackup, "{\"id\":");
  startBacked();
  EXPECT_EQ(service_.count("GET"), 0u);
  EXPECT_EQ(chip(), "앱 저장만 · 백업 준비 중");
}

TEST_F(BackupTest, RestoringKeepsSubmittedShuttlesNullsScoresAndBacksTheEveningUpAgain) {
  // The local roster holds m1 with two shuttles handed in; restore must keep that count rather
  // than take the backup's.
  store(keys::kPlayers, Json::array({domain::toJson(testing::contributing(
                            testing::man("m1"), 3, 2, domain::ShuttleStatus::Pending))}));
  OperatorSession& session = startBacked();
  Json state = snapshotState(
      {testing::man("m1"), testing::man("m2"), testing::man("m3"), testing::man("m4")});
  const auto game =
      testing::game("g1", 1, testing::menAndWomen(2, 0), {testing::man("m3"), testing::man("m4")});
  // One game on court 1 and a free court 2, so the restored board has a real game to check.
  state["matches"] = Json::array(
      {persistence::snapshotGameJson(game), domain::toJson(domain::freeCourt("empty-court-2", 2))});
  // A score a later program might keep.
  state["completedGames"] =
      Json::array({Json{{"id", "history-1"},
                        {"matchId", "g0"},
                        {"roundId", "r"},
                        {"courtNumber", 2},
                        {"gameType", "mens"},
                        {"teamA", Json::array({state["players"][0], state["players"][1]})},
                        {"teamB", Json::array({state["players"][2], state["players"][3]})},
                        {"startedAt", 1},
                        {"endedAt", 2},
                        {"completedAt", 2},
                        {"scoreA", 21}}});
  answerCheck({envelope(9, kNow + 5000, state)});
  ASSERT_TRUE(session.backup().candidate());
  // An undo point set before restore must be gone afterwards, so a restore cannot be undone to the
  // state it replaced.
  session.rememberUndo("참가자 등록");

  EXPECT_TRUE(session.backup().restore());
  ASSERT_EQ(session.state().roster.size(), 4u);
  EXPECT_EQ(session.state().roster[0].shuttleSubmitted, 2);
  ASSERT_EQ(session.state().completedGames.size(), 1u);
  // The backup's score is not carried into the restored history.
  EXPECT_FALSE(session.state().completedGames[0].scoreA);
  ASSERT_TRUE(session.state().matches);
  EXPECT_EQ((*session.state().matches)[0].teamA[0].shuttleSubmitted, 2);
  EXPECT_EQ(session.actionNotice(), "맥 자동백업 파일에서 오늘의 코트 운영 상태를 복구했어요.");
  EXPECT_FALSE(session.undoPoint());
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 9");
  // The restored evening is stored and, 800 ms later, sent as the next revision.
  EXPECT_EQ(stored(keys::kPlayers)->size(), 4u);
  EXPECT_EQ((*stored(keys::kCurrentMatch))["matches"][0]["id"], "g1");
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  ASSERT_EQ(service_.waiting("POST").size(), 1u);
  EXPECT_EQ(Json::parse(service_.waiting("POST")[0]->body)["state"]["players"].size(), 4u);
}

TEST_F(BackupTest, ABackupWhoseBoardCannotStandIsNotRestoredAndTheOperatorIsTold) {
  store(keys::kPlayers, Json::array({domain::toJson(testing::man("here"))}));
  OperatorSession& session = startBacked();
  Json state = snapshotState(testing::menAndWomen(6, 0));
  const auto players = testing::menAndWomen(6, 0);
  // players[0] and players[2] are in both games, so the board cannot stand and restore is refused.
  state["matches"] =
      Json::array({persistence::snapshotGameJson(
                       testing::game("g1", 1, {players[0], players[1]}, {players[2], players[3]})),
                   persistence::snapshotGameJson(testing::game("g2", 2, {players[0], players[4]},
                                                               {players[5], players[2]}))});
  answerCheck({envelope(9, kNow + 5000, state)});
  EXPECT_FALSE(session.backup().restore());
  EXPECT_FALSE(session.backup().candidate());
  ASSERT_EQ(session.state().roster.size(), 1u);
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "백업 상태를 복구하지 못했어요");
  EXPECT_EQ(session.alert()->message, "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요.");
  // A refused restore still drops the candidate and resumes backing up the current evening.
  EXPECT_EQ(chip(), "운영 상태 백업 중");
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  EXPECT_EQ(service_.waiting("POST").size(), 1u);
}

TEST_F(BackupTest, HistoryEntriesTheProgramCannotReadSurviveABackupAndItsRestore) {
  const Json strange{{"id", "later-program"}, {"sets", Json::array({21, 19})}};
  Json history = Json::array({strange});
  store(keys::kGameHistory, history);
  startBacked();
  answerCheck({});
  // The unreadable history entry is copied into the local backup unchanged.
  ASSERT_EQ(local()->state["completedGames"], Json::array({strange}));

  // The same evening comes back from the service, newer: the entry stays in place.
  const Json state = local()->state;
  session_.reset();
  // Clearing the history means only the restore can put the entry back.
  store_.remove(keys::kGameHistory);
  startBacked();
  // Five seconds newer than the local copy, enough to be offered.
  answerCheck({envelope(3, local()->head.createdAt + 5000, state)});
  ASSERT_TRUE(session_->backup().candidate());
  EXPECT_TRUE(session_->backup().restore());
  EXPECT_EQ(*stored(keys::kGameHistory), Json::array({strange}));
}

TEST_F(BackupTest, ANewEveningStartsTheBackupAfreshAndChecksAgainOnceItHasCourts) {
  store(keys::kAdminBackup, envelope(5, kNow, snapshotState({})));
  OperatorSession& session = startBacked();
  // The service's revision 5 is older than the local one, so it is not offered, but its revision
  // shows.
  answerCheck({envelope(5, kNow - 60'000, snapshotState({}))});
  EXPECT_EQ(chip(), "맥 파일 자동백업 · REV 5");
  ASSERT_TRUE(local());
  scheduler_.advance(OperationsBackup::kSendDelayMs);
  ASSERT_EQ(service_.waiting("POST").size(), 1u);

  startNewEvening(session);
  EXPECT_EQ(chip(), "운영 백업 확인 중");
  EXPECT_FALSE(session.backup().ready());
  EXPECT_EQ(session.backup().currentRevision(), 0);
  // A new evening removes the local copy, resets the revision to 0 and cancels the waiting POST.
  EXPECT_FALSE(store_.get(keys::kAdminBackup));
  EXPECT_TRUE(service_.requests.back().cancelled);
  scheduler_.advance(5000);
  // With no courts set up yet, no new check starts, so the count stays at the first GET.
  EXPECT_EQ(service_.count("GET"), 1u);

  // A day later, the new court settings give a session key different from the old evening's.
  scheduler_.advance(kDay);
  applyCourtSetup(session, {1, {4}, domain::ShuttleMode::Collect}, SetupPurpose::NewEvening);
  ASSERT_EQ(service_.waiting("GET").size(), 1u);
  EXPECT_EQ(service_.waiting("GET")[0]->sessionKey,
            persistence::backupSessionKey(*session.state().courtSettings));
  EXPECT_NE(service_.waiting("GET")[0]->sessionKey, key());
}

TEST_F(BackupTest, ThePreviousEveningQuestionHoldsTheCheckBackUntilItIsAnswered) {
  store(keys::kPlayers, Json::array({domain::toJson(testing::man("m1"))}));
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  scheduler_.advance(kDay);  // the stored evening began yesterday
  session_ = std::make_unique<OperatorSession>(
      SessionServices{store_, scheduler_, random_, hub_, log_, &service_});
  session_->load();
  // An evening begun yesterday makes the session ask first, and the check waits for the answer.
  ASSERT_EQ(session_->startState(), StartState::Prompt);
  EXPECT_EQ(service_.count("GET"), 0u);
  continuePreviousEvening(*session_);
  EXPECT_EQ(service_.waiting("GET").size(), 1u);

  // Asking again while the check runs drops it; continuing runs it once more.
  askNewEvening(*session_);
  // Asking again cancels the running check; continuing starts exactly one fresh GET, the cancelled
  // one no longer waiting.
  EXPECT_TRUE(service_.requests[0].cancelled);
  continuePreviousEvening(*session_);
  EXPECT_EQ(service_.waiting("GET").size(), 1u);
}

}  // namespace
}  // namespace plumora::app
