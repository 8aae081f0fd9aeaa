/*
 * Tests the automatic-matching job: a command starts a search on a worker thread or, when no
 * worker can run, in the foreground, and its answer is applied only while the job is still
 * current. GatedSearch gives a real thread whose progress the test controls. The fixture's held_
 * workers let a test hand in answers, foreign replies or faults by hand, and settle() and
 * scheduler_ move posted work and time forward. The cases fix which changes make a running job
 * stale and that only a job's first outcome counts. They also cover how timeouts and search
 * exceptions become an alert, and that a failed or stale job leaves matches and the undo point
 * untouched.
 */
#include <condition_variable>
#include <mutex>

#include "matching/matching_failure.h"
#include "matching_fixture.h"
#include "platform/thread_name.h"

namespace plumora::app {
namespace {

using domain::ParticipantStatus;

// Status text expected while a job is busy, both through the session and straight from
// MatchingJobRunner::statusText().
constexpr const char* kCalculating =
    "공정한 대진을 계산하고 있어요. 화면과 타이머는 계속 사용할 수 있어요.";
// Status text expected once a change that the search reads has ended the running job; a late
// answer must not replace it.
constexpr const char* kStale =
    "참가자나 대기열 변경을 반영해 이전 자동매칭 계산은 적용하지 않았어요. 최신 상태에서 다시 눌러 "
    "주세요.";
// Title and detail shared by every failure alert below; only the middle message varies with the
// cause.
constexpr const char* kFailureTitle = "자동매칭 계산을 완료하지 못했어요";
constexpr const char* kFailureDetail =
    "현재 경기와 대기게임은 변경하지 않았어요. 잠시 후 자동매칭 버튼을 다시 눌러 주세요.";

// A search on a real worker thread that waits until released or stopped, notes what
// it saw, and then answers as the real search would.
class GatedSearch {
 public:
  SearchFunction function() {
    // The lambda captures this, so the GatedSearch must stay alive for as long as any worker that
    // runs it.
    return [this](const matching::MatchingRequest& request, platform::Random& random,
                  std::stop_token stop) {
      // Recording the thread name and entered_ under the lock lets waitUntilEntered() see both
      // together.
      std::unique_lock lock(mutex_);
      threadName_ = platform::currentThreadName();
      entered_ = true;
      signal_.notify_all();
      // The stop_token overload of condition_variable_any wakes on release() or on a stop request,
      // so a never-released gate still returns once the job's token is stopped.
      signal_.wait(lock, stop, [this] { return released_; });
      // Recorded after waking, so it tells whether the gate opened because of a stop rather than a
      // release.
      stopped_ = stop.stop_requested();
      // Unlocked before the real search so that release() and waitUntilEntered() are not blocked
      // while autoMatch runs.
      lock.unlock();
      // Even a stopped search returns a sound result here, so the tests prove that late answers
      // are dropped for being late rather than refused for being empty.
      return matching::autoMatch(request, random);
    };
  }

  // Blocks the test thread until the worker is parked at the gate, so later checks of busy state
  // and timers happen while the search is really running.
  void waitUntilEntered() {
    std::unique_lock lock(mutex_);
    signal_.wait(lock, [this] { return entered_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    signal_.notify_all();
  }
  // Read once the worker has been joined.
  bool stopped() const { return stopped_; }
  const std::string& threadName() const { return threadName_; }

 private:
  // One mutex guards all four fields; stopped() and threadName() read without it, which is why
  // they wait until the worker has been joined.
  std::mutex mutex_;
  // The _any variant is needed for the wait overload that takes a std::stop_token.
  std::condition_variable_any signal_;
  bool entered_ = false;
  bool released_ = false;
  bool stopped_ = false;
  std::string threadName_;
};

class MatchingJobTest : public MatchingTest {
 protected:
  // An applied rematch leaves matches and an undo point behind, so the absence of both shows that
  // nothing was applied.
  void expectBoardUntouched() {
    EXPECT_FALSE(session_->state().matches);
    EXPECT_FALSE(session_->undoPoint());
  }
};

TEST_F(MatchingJobTest, AStatusChangeDuringAJobCancelsItAndItsLateAnswerIsDropped) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  GatedSearch search;
  session.matchingJobs().setWorkerLauncher(threadWorkers(search.function()));

  session.matching().automaticRematch();
  search.waitUntilEntered();
  EXPECT_TRUE(session.matchingState().busy);
  EXPECT_EQ(session.matchingState().statusText, kCalculating);

  // The status change is read by the search, so it ends the job on the session side at once, while
  // the worker is still parked at the gate.
  setStatus("m1", ParticipantStatus::Resting);
  EXPECT_FALSE(session.matchingState().busy) << "the change ends the job at once";
  EXPECT_EQ(session.matchingState().statusText, kStale);

  // Ending the worker makes it answer with a sound result, after the change.
  scheduler_.advance(kMatchingTimeLimitMs);
  EXPECT_TRUE(search.stopped());
  expectBoardUntouched();
  EXPECT_FALSE(session.alert());
  // The late answer neither clears the stale text nor raises an alert.
  EXPECT_EQ(session.matchingState().statusText, kStale);
}

TEST_F(MatchingJobTest, AnAnswerWaitingBehindAStatusChangeIsNotApplied) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  session.matching().automaticRematch();
  held_.answer();  // queued on the event loop before the change below
  setStatus("w3", ParticipantStatus::Left);
  // settle() delivers the answer queued before the change; the job is no longer current by then,
  // so it is ignored.
  settle();
  expectBoardUntouched();
  EXPECT_FALSE(session.alert());
  EXPECT_EQ(session.matchingState().statusText, kStale);
}

TEST_F(MatchingJobTest, APinSetDuringAJobLeavesItCurrent) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  session.matching().automaticRematch();
  settle();
  ASSERT_TRUE(session.state().matches);
  holdWorkers();

  session.matching().automaticWaitingRound();
  // A pin is not among what the search reads, so the job stays current and its answer is applied
  // with the pin kept.
  session.matching().toggleCourtPin(1);
  ASSERT_EQ(session.state().lockedCourtNumbers, std::vector{1});
  EXPECT_TRUE(session.matchingState().busy);
  held_.answer();
  settle();
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_EQ(queueOf(1).size(), 1u) << "the result is applied";
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{1});
}

TEST_F(MatchingJobTest, AnAnswerWithAnotherJobsIdIsIgnored) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  session.matching().automaticRematch();
  const JobId id = held_.request().jobId;
  // Both replies carry the next job's id: neither the result nor the error text may touch this
  // job, and it stays busy until a reply with its own id arrives.
  held_.reply(WorkerReply{id + 1, matching::autoMatch(held_.request().input, workerRandom_), {}});
  held_.reply(WorkerReply{id + 1, std::nullopt, "다른 작업의 오류"});
  settle();
  EXPECT_TRUE(session.matchingState().busy);
  expectBoardUntouched();
  EXPECT_FALSE(session.alert());

  // The reply with the right id is still accepted after the foreign ones, so ignoring them did not
  // end the job.
  held_.answer();
  settle();
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_EQ(current().size(), 2u);
}

TEST_F(MatchingJobTest, WithoutAWorkerTheSearchRunsInTheForeground) {
  struct Case {
    std::string name;
    std::function<void()> before;  // the command is pressed
    std::function<void()> after;
  };
  const std::vector<Case> cases{
      {"the thread cannot be started",
       [this] {
         held_.refuse = true;
         holdWorkers();
       },
       {}},
      {"the platform has no workers",
       [this] { session_->matchingJobs().setWorkerLauncher({}); },
       {}},
      {"the worker breaks down outside the search", [this] { holdWorkers(); },
       [this] { held_.fault(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets held_ so a refusal or fault set in one case does not carry into the next.
    held_ = HeldWorkers{};
    OperatorSession& session = startMatching({1, 2}, 8, 8);
    c.before();
    session.matching().automaticRematch();
    // Runs after the command, so the fault strikes a job that has already been handed to the
    // worker.
    if (c.after) c.after();
    // Runs only what is already posted; the job must still be busy, since the foreground search is
    // posted rather than run inline.
    scheduler_.runPosted();
    EXPECT_TRUE(session.matchingState().busy) << "the window yields once before searching";
    settle();
    EXPECT_FALSE(session.matchingState().busy);
    ASSERT_TRUE(session.state().matches);
    EXPECT_EQ(current()[0].status, domain::MatchStatus::Playing);
    EXPECT_FALSE(session.alert());
    ASSERT_TRUE(session.undoPoint());
    EXPECT_EQ(session.undoPoint()->label, "자동 재매칭");
  }
}

TEST_F(MatchingJobTest, AForegroundRunCancelledBeforeItsSearchNeverSearches) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  int searches = 0;
  // Counting calls shows whether the foreground search function was ever entered.
  session.matchingJobs().setSearch([&](const auto& request, auto& random, std::stop_token stop) {
    ++searches;
    return matching::autoMatch(request, random, stop);
  });
  // An empty launcher forces the foreground path.
  session.matchingJobs().setWorkerLauncher({});
  session.matching().automaticRematch();
  // The change lands before settle() runs the posted search, so the cancelled run must skip the
  // search entirely.
  setStatus("m2", ParticipantStatus::Resting);
  settle();
  EXPECT_EQ(searches, 0);
  expectBoardUntouched();
  EXPECT_EQ(session.matchingState().statusText, kStale);
}

TEST_F(MatchingJobTest, ASearchPastFifteenSecondsIsStoppedAndReported) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  GatedSearch search;  // never released: it runs until stopped
  session.matchingJobs().setWorkerLauncher(threadWorkers(search.function()));

  session.matching().automaticRematch();
  search.waitUntilEntered();
  // One millisecond short of the limit: still busy and no alert.
  scheduler_.advance(kMatchingTimeLimitMs - 1);
  EXPECT_TRUE(session.matchingState().busy);
  EXPECT_FALSE(session.alert());

  // The final millisecond reaches the limit, which stops the token and wakes the gate.
  scheduler_.advance(1);
  EXPECT_TRUE(search.stopped()) << "the worker is ended";
  EXPECT_FALSE(session.matchingState().busy);
  // A timeout is reported by alert, not by status text, so the text is cleared rather than set to
  // kStale.
  EXPECT_EQ(session.matchingState().statusText, "");
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(*session.alert(),
            (OperationAlert{kFailureTitle, "자동매칭 계산이 15초를 넘겨 안전하게 중단했어요.",
                            kFailureDetail}));
  expectBoardUntouched();
  // The worker's own name, cut to what Linux allows.
  EXPECT_FALSE(search.threadName().empty());
  // rfind(name, 0) == 0 holds only when kWorkerName begins with the thread's name, which accepts a
  // truncated name.
  EXPECT_EQ(std::string(kWorkerName).rfind(search.threadName(), 0), 0u) << search.threadName();
}

TEST_F(MatchingJobTest, OnlyTheFirstOutcomeCounts) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  session.matching().automaticRematch();
  scheduler_.advance(kMatchingTimeLimitMs);
  ASSERT_TRUE(session.alert());
  // Closing the alert first means any second alert from the late answer would be visible.
  session.closeAlert();
  held_.answer();
  settle();
  expectBoardUntouched();
  EXPECT_FALSE(session.alert());
}

TEST_F(MatchingJobTest, AParticipantRemovedDuringAJobIsNeverLookedUp) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  session.matching().automaticRematch();
  // Removing a participant makes the job stale at once, so its answer, which names the removed
  // player, is dropped before any roster lookup.
  changeRoster([](auto& roster) { roster.erase(roster.begin()); });
  EXPECT_EQ(session.matchingState().statusText, kStale);
  held_.answer();
  settle();
  expectBoardUntouched();
  EXPECT_FALSE(session.alert());
}

TEST_F(MatchingJobTest, AResultNamingSomeoneOffTheRosterIsRefused) {
  OperatorSession& session = startMatching({1}, 2, 2);
  holdWorkers();
  session.matching().automaticRematch();
  matching::MatchingResult result;
  result.slots = {matching::CourtSlot{domain::GameType::Mixed, {"m1", "w1"}, {"m2", "stranger"}}};
  // The reply carries the current job's id, so it is checked against the roster rather than
  // dropped as foreign.
  held_.reply(WorkerReply{held_.request().jobId, result, {}});
  settle();
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(
      *session.alert(),
      (OperationAlert{kFailureTitle, "계산 중 참가자 정보가 변경되어 결과를 적용하지 않았어요.",
                      kFailureDetail}));
  expectBoardUntouched();
}

TEST_F(MatchingJobTest, FailuresInsideTheSearchAreReportedWithTheirText) {
  struct Case {
    std::string name;
    bool worker;
    std::function<void()> fail;
    std::string message;
  };
  const std::vector<Case> cases{
      {"worker, with a text", true, [] { throw matching::SearchFailure("검색 중 문제"); },
       "검색 중 문제"},
      {"worker, without a text", true, [] { throw matching::SearchFailure(""); },
       "자동매칭 계산 중 알 수 없는 오류가 발생했어요."},
      {"worker, a foreign exception", true, [] { throw std::bad_alloc(); },
       "자동매칭 계산 중 알 수 없는 오류가 발생했어요."},
      {"foreground, with a text", false, [] { throw matching::SearchFailure("검색 중 문제"); },
       "검색 중 문제"},
      {"foreground, without a text", false, [] { throw matching::SearchFailure(""); },
       "자동매칭 계산 중 오류가 발생했어요."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OperatorSession& session = startMatching({1, 2}, 8, 8);
    // The same throwing function serves as the foreground search and the worker search, so only
    // c.worker decides which path runs.
    const SearchFunction failing =
        [&c](const auto&, auto&, std::stop_token) -> std::optional<matching::MatchingResult> {
      c.fail();
      return std::nullopt;
    };
    session.matchingJobs().setSearch(failing);
    session.matchingJobs().setWorkerLauncher(c.worker ? threadWorkers(failing) : WorkerLauncher{});
    session.matching().automaticRematch();
    if (c.worker) {
      // The worker runs on a real thread, so the test waits for its reply to be posted before
      // settling.
      ASSERT_TRUE(scheduler_.waitForPosted());
    }
    settle();
    ASSERT_TRUE(session.alert());
    EXPECT_EQ(*session.alert(), (OperationAlert{kFailureTitle, c.message, kFailureDetail}));
    EXPECT_FALSE(session.matchingState().busy);
    expectBoardUntouched();
  }
}

TEST_F(MatchingJobTest, ANewJobCancelsTheCurrentOneSilently) {
  OperatorSession& session = startMatching({1, 2}, 8, 8);
  holdWorkers();
  MatchingJobRunner& jobs = session.matchingJobs();
  // Drives MatchingJobRunner directly: each beginMatchingJob() takes the next id and supersedes
  // the job before it.
  const MatchingJob first = jobs.beginMatchingJob();
  std::optional<SearchOutcome> outcome;
  // An empty request is enough, because the first job is cancelled before its held worker answers.
  jobs.runMatchingJob(first.id, {}, first.controller.get_token(), kMatchingTimeLimitMs,
                      [&](SearchOutcome o) { outcome = std::move(o); });
  const MatchingJob second = jobs.beginMatchingJob();
  EXPECT_EQ(second.id, first.id + 1);
  EXPECT_FALSE(jobs.isJobCurrent(first));
  EXPECT_TRUE(jobs.isJobCurrent(second));
  // Delivers the first job's outcome, which reports cancellation because a newer job began.
  settle();
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(outcome->ok());
  EXPECT_TRUE(outcome->failure().cancelled());

  // Reporting a failure for a superseded job changes neither busy, status text nor alert.
  jobs.reportMatchingFailure(first, outcome->failure());
  EXPECT_TRUE(jobs.busy()) << "the newer job runs on";
  EXPECT_EQ(jobs.statusText(), kCalculating);
  EXPECT_FALSE(session.alert());
}

TEST_F(MatchingJobTest, OnlyWhatASearchReadsMakesARunningJobStale) {
  struct Case {
    std::string name;
    std::function<void()> change;
    bool stale;
  };
  // Builds a change that edits the first roster entry through changeRoster.
  const auto firstParticipant = [this](std::function<void(domain::Participant&)> edit) {
    return [this, edit] { changeRoster([&](auto& roster) { edit(roster[0]); }); };
  };
  const auto command = [this](std::function<void(OperatorSession&)> change) {
    // Runs the change as a session command on session_.
    return [this, change] { session_->run([&] { change(*session_); }); };
  };
  const std::vector<Case> cases{
      {"status", firstParticipant([](auto& p) { p.status = ParticipantStatus::Resting; }), true},
      {"name", firstParticipant([](auto& p) { p.name = "새 이름"; }), true},
      {"grade", firstParticipant([](auto& p) { p.grade = domain::Grade::S; }), true},
      {"shuttlecocks handed in", firstParticipant([](auto& p) { p.shuttleSubmitted = 3; }), false},
      {"pins", command([](auto& s) { s.replacePins({1}, {"m1"}); }), false},
      {"shuttle rule", command([](auto& s) {
         s.replaceShuttleRule({4, 4});
       }),
       false},
      {"view", command([](auto& s) { s.setView(OperatorView::Operations); }), false},
      {"the clock", [this] { scheduler_.advance(5000); }, false},
      {"shuttle mode", command([](auto& s) {
         // Copies the current settings and changes only the shuttle mode, unlike the court-numbers
         // case, which must be stale.
         auto settings = *s.state().courtSettings;
         settings.shuttleMode = domain::ShuttleMode::Personal;
         s.replaceCourtSettings(settings);
       }),
       false},
      {"court numbers", command([this](auto& s) {
         // Adding court 3 changes the courts the search fills, so the job goes stale.
         s.replaceCourtSettings(settings({1, 2, 3}));
       }),
       true},
      {"a game completed", command([](auto& s) {
         domain::CompletedGame done;
         done.id = "history-1";
         s.replaceCompletedGames({done});
       }),
       true},
      {"the board", command([](auto& s) {
         s.replaceBoard(freeCourts({1, 2}), {});
       }),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh held workers for each case, so a job from the previous case cannot answer here.
    held_ = HeldWorkers{};
    OperatorSession& session = startMatching({1, 2}, 8, 8);
    holdWorkers();
    session.matching().automaticWaitingRound();
    c.change();
    // A stale change ends the job, so busy is the exact opposite of stale.
    EXPECT_EQ(session.matchingState().busy, !c.stale);
    EXPECT_EQ(session.matchingState().statusText, c.stale ? kStale : kCalculating);
  }
}

TEST_F(MatchingJobTest, MatchingNowAnswersAtOnceWithoutAJob) {
  OperatorSession& session = startMatching({1, 2}, 4, 4);
  // With only court 2 in its arguments, the call computes one game for that court synchronously,
  // with no job and no busy state.
  const auto games = session.matchingJobs().matchCourtsNow({}, {}, {{std::vector{2}}, {}});
  ASSERT_TRUE(games.ok());
  ASSERT_TRUE(games.value());
  ASSERT_EQ(games.value()->size(), 1u);
  EXPECT_EQ((*games.value())[0].courtNumber, 2);
  EXPECT_FALSE(session.matchingState().busy);
  EXPECT_FALSE(session.state().matches) << "it only computes";
}

}  // namespace
}  // namespace plumora::app
