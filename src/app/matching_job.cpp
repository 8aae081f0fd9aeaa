/*
 * Drives the court search for the operator's matching commands. beginMatchingJob makes one job
 * current, with a signature of the evening and a stop source. matchCourts builds a request and
 * passes it to runMatchingJob, which starts a worker with a timer and a cancel listener and keeps
 * a JobRun in runs_ until settle takes the first answer. Answers from the worker thread are posted
 * to the event loop, and alive_ plus a weak JobRun pointer make late answers do nothing once the
 * runner or run is gone. Without a launcher or worker, or after a worker failure, the same request
 * is searched in the foreground on the next loop turn.
 */
#include "app/matching_job.h"

#include <algorithm>
#include <exception>

#include "app/operator_session.h"
#include "matching/court_matches.h"

namespace plumora::app {
namespace {

using matching::MatchingFailure;
using matching::MatchingFailureKind;

constexpr const char* kCancelledText = "자동매칭 계산이 취소됐어요.";
constexpr const char* kDiscardedText = "운영 상태가 변경되어 이전 계산을 폐기했어요.";
constexpr const char* kTimeLimitText = "자동매칭 계산이 15초를 넘겨 안전하게 중단했어요.";
constexpr const char* kSearchErrorText = "자동매칭 계산 중 오류가 발생했어요.";
constexpr const char* kFailureTitle = "자동매칭 계산을 완료하지 못했어요";
constexpr const char* kFailureDetail =
    "현재 경기와 대기게임은 변경하지 않았어요. 잠시 후 자동매칭 버튼을 다시 눌러 주세요.";

// Defaults to the plain cancel text; matchCourts passes kDiscardedText when an answer arrives for
// a job that is no longer current.
MatchingFailure cancelled(const char* text = kCancelledText) {
  return MatchingFailure{MatchingFailureKind::Cancelled, text};
}

MatchingFailure error(std::string text) {
  return MatchingFailure{MatchingFailureKind::Error, std::move(text)};
}

}  // namespace

// One run of the search for a job: its worker, its time limit and its listener on
// the cancel signal. Touched only on the event loop; the first outcome settles it.
struct MatchingJobRunner::JobRun {
  JobId id = 0;
  matching::MatchingRequest request;  // kept for a foreground run if the worker breaks
  std::stop_token cancel;
  std::function<void(SearchOutcome)> done;
  platform::TimerId timer = 0;
  // Holds the stop callback that posts a cancel to the event loop; cleanUp resets it so it cannot
  // fire after the run is settled.
  std::optional<std::stop_callback<std::function<void()>>> cancelListener;
  // cleanUp joins it, so settling waits on the event loop for the worker thread to end after a
  // stop request.
  std::optional<std::jthread> worker;
  // Set by settle, workerFailed or the destructor; every later reply, timer or cancel for this run
  // is then ignored.
  bool settled = false;
};

MatchingJobRunner::MatchingJobRunner(OperatorSession& session, platform::Scheduler& scheduler,
                                     platform::Random& random, platform::Log& log)
    : session_(session), scheduler_(scheduler), random_(random), log_(log) {}

MatchingJobRunner::~MatchingJobRunner() {
  // alive_ is reset first, so any guarded task or posted reply still queued finds the runner gone;
  // open runs are then torn down without their done callbacks being called.
  alive_.reset();
  if (current_) current_->controller.request_stop();
  for (const auto& run : runs_) {
    run->settled = true;
    cleanUp(*run);
  }
}

platform::Task MatchingJobRunner::guarded(std::function<void()> task) const {
  // The weak pointer expires when the destructor resets alive_, so a task already handed to the
  // scheduler becomes a no-op.
  return [alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    if (alive.lock()) task();
  };
}

MatchingJob MatchingJobRunner::beginMatchingJob() {
  // Raising the old job's stop source also fires the cancel listener of its JobRun, which settles
  // that run as cancelled.
  if (current_) current_->controller.request_stop();
  // Ids only grow, so a late answer from job 3 is never taken for job 4; the snapshot records the
  // evening this job computes for.
  current_ = MatchingJob{++lastJobId_, session_.stateSignature(), std::stop_source{}};
  statusText_ = kCalculatingStatus;
  return *current_;
}

bool MatchingJobRunner::isJobCurrent(const MatchingJob& job) const {
  // The id check rejects an older job; the signature check rejects a job whose evening changed,
  // even while it is still current.
  return current_ && current_->id == job.id && job.snapshot == session_.stateSignature();
}

void MatchingJobRunner::finishMatchingJob(const MatchingJob& job) {
  // An older job's finish must not end a newer current job.
  if (!current_ || current_->id != job.id) return;
  current_.reset();
  statusText_.clear();
}

void MatchingJobRunner::reportMatchingFailure(const MatchingJob& job,
                                              const MatchingFailure& failure) {
  session_.run([&] {
    // Computed before finishMatchingJob, and judged against the job's own snapshot, not the
    // current job's.
    const bool stale = job.snapshot != session_.stateSignature();
    finishMatchingJob(job);
    if (failure.cancelled() || stale) {
      // A newer job's status is not overwritten by an older job's late answer.
      // Nor does the late answer of a job that was ended without a word speak up.
      if (stale && !current_ && job.id > silencedThrough_) statusText_ = kStaleStatus;
      return;
    }
    statusText_.clear();
    // An empty message comes from searchNow's logged exceptions and is replaced by the generic
    // search error text.
    session_.showAlert(kFailureTitle, failure.message.empty() ? kSearchErrorText : failure.message,
                       kFailureDetail);
  });
}

void MatchingJobRunner::stateChanged() {
  // Nothing happens without a job, or when the evening's signature still matches the job's
  // snapshot.
  if (!current_ || current_->snapshot == session_.stateSignature()) return;
  current_->controller.request_stop();
  current_.reset();
  statusText_ = kStaleStatus;
}

void MatchingJobRunner::cancelCurrentJob() {
  if (!current_) return;
  // Records the id so that reportMatchingFailure stays silent for this job and every older one.
  silencedThrough_ = current_->id;
  current_->controller.request_stop();
  current_.reset();
  statusText_.clear();
}

const matching::HistoryIndex& MatchingJobRunner::history() { return session_.historyIndex(); }

matching::MatchingEvening MatchingJobRunner::evening() {
  const auto& state = session_.state();
  // Built fresh for each request, with the scheduler's present time.
  return matching::MatchingEvening{state.roster, state.courtSettings, history(), scheduler_.now()};
}

void MatchingJobRunner::matchCourts(const MatchingJob& job, matching::Groups previousGroups,
                                    std::vector<domain::CourtMatch> context,
                                    matching::MatchingOptions options,
                                    std::function<void(GamesOutcome)> done) {
  auto built =
      matching::buildMatchingRequest(evening(), std::move(previousGroups), context, options);
  // When no request can be built, done is called at once, on the calling thread, with no games
  // rather than a failure.
  if (!built) return done(GamesOutcome(std::nullopt));
  auto convert = [this, job, targets = std::move(built->targetCourtNumbers),
                  done = std::move(done)](SearchOutcome outcome) {
    if (!outcome.ok()) return done(outcome.failure());
    // Checked after the search: when a newer job began or the evening changed while this one ran,
    // the answer becomes a discard-cancel and is never committed.
    if (!isJobCurrent(job)) return done(cancelled(kDiscardedText));
    // A successful search with no result means nothing was found and is passed on as no games.
    if (!outcome.value()) return done(GamesOutcome(std::nullopt));
    auto games = matching::toCourtMatches(targets, *outcome.value(), session_.state().roster,
                                          scheduler_.now(), random_);
    if (!games.ok()) return done(games.failure());
    done(GamesOutcome(std::move(games).value()));
  };
  runMatchingJob(job.id, std::move(built->input), job.controller.get_token(), kMatchingTimeLimitMs,
                 std::move(convert));
}

GamesOutcome MatchingJobRunner::matchCourtsNow(matching::Groups previousGroups,
                                               const std::vector<domain::CourtMatch>& context,
                                               const matching::MatchingOptions& options) {
  auto built =
      matching::buildMatchingRequest(evening(), std::move(previousGroups), context, options);
  if (!built) return GamesOutcome(std::nullopt);
  // No stop token and no timer, so this blocks the caller until the search ends.
  SearchOutcome found = searchNow(built->input);
  if (!found.ok()) return found.failure();
  if (!found.value()) return GamesOutcome(std::nullopt);
  auto games = matching::toCourtMatches(built->targetCourtNumbers, *found.value(),
                                        session_.state().roster, scheduler_.now(), random_);
  if (!games.ok()) return games.failure();
  return GamesOutcome(std::move(games).value());
}

void MatchingJobRunner::runMatchingJob(JobId id, matching::MatchingRequest request,
                                       std::stop_token cancel, std::int64_t limitMs,
                                       std::function<void(SearchOutcome)> done) {
  // A job that is already cancelled answers before any worker or foreground search starts.
  if (cancel.stop_requested()) return done(cancelled());
  // An injected launcher wins; otherwise threadWorkers over the current search function is used,
  // and an empty launcher sends the search to the foreground.
  const WorkerLauncher launcher = launcher_ ? *launcher_ : threadWorkers(search_);
  if (!launcher) return runInForeground(std::move(request), std::move(cancel), std::move(done));

  auto run = std::make_shared<JobRun>();
  run->id = id;
  run->request = std::move(request);
  run->cancel = cancel;
  run->done = std::move(done);
  // The channel, timer and listener hold only this weak pointer, so after settle drops the run
  // from runs_ their late calls find nothing.
  const std::weak_ptr<JobRun> weak = run;
  // Called on the worker's thread: it touches nothing but its own copies and the
  // thread-safe post that hands the answer to the event loop.
  WorkerChannel channel{[this, weak, alive = std::weak_ptr<bool>(alive_),
                         &scheduler = scheduler_](WorkerReply reply) {
                          scheduler.post([this, weak, alive, reply = std::move(reply)] {
                            const auto run = alive.lock() ? weak.lock() : nullptr;
                            // A reply carrying another job's id is dropped.
                            if (!run || reply.jobId != run->id) return;
                            if (reply.error) return settle(run, error(*reply.error));
                            settle(run, SearchOutcome(reply.result));
                          });
                        },
                        [this, weak, alive = std::weak_ptr<bool>(alive_), &scheduler = scheduler_] {
                          scheduler.post([this, weak, alive] {
                            if (const auto run = alive.lock() ? weak.lock() : nullptr)
                              workerFailed(run);
                          });
                        }};
  auto worker = launcher(WorkerRequest{id, run->request}, std::move(channel));
  // No timer or listener exists yet, so a launcher that yields no worker can fall back to the
  // foreground with nothing to clean up.
  if (!worker) {
    return runInForeground(std::move(run->request), std::move(cancel), std::move(run->done));
  }
  run->worker = std::move(worker);
  // The limit is timed on the event loop; when it is reached, the run settles with the time-limit
  // error and cleanUp stops and joins the worker.
  run->timer = scheduler_.after(limitMs, guarded([this, weak] {
                                  if (const auto run = weak.lock())
                                    settle(run, error(kTimeLimitText));
                                }));
  // A stop callback runs on whichever thread raises the stop, or at once here if a stop was
  // already requested, so it only posts; settle runs on the event loop.
  run->cancelListener.emplace(cancel, [this, weak] {
    scheduler_.post(guarded([this, weak] {
      if (const auto run = weak.lock()) settle(run, cancelled());
    }));
  });
  // runs_ owns the run until settle, workerFailed or the destructor lets it go.
  runs_.push_back(std::move(run));
}

void MatchingJobRunner::runInForeground(matching::MatchingRequest request, std::stop_token cancel,
                                        std::function<void(SearchOutcome)> done) {
  // One turn of the event loop first, so that the busy state is shown before the
  // window stops responding for the search.
  scheduler_.after(0, guarded([this, request = std::move(request), cancel = std::move(cancel),
                               done = std::move(done)] {
                     // Checked again after the wait, since a cancel raised in the gap must not
                     // start a blocking search.
                     if (cancel.stop_requested()) return done(cancelled());
                     done(searchNow(request));
                   }));
}

SearchOutcome MatchingJobRunner::searchNow(const matching::MatchingRequest& request) {
  try {
    // An empty stop token, so a foreground search cannot be interrupted.
    return SearchOutcome(search_(request, random_, std::stop_token{}));
  } catch (const matching::SearchFailure& failure) {
    // The search failure's own text reaches the operator; other exceptions are logged and answered
    // with an empty message, which reportMatchingFailure turns into the generic text.
    return error(failure.what());
  } catch (const std::exception& failure) {
    log_.write(std::string("PLUMORA automatic matching failed: ") + failure.what());
    return error("");
  } catch (...) {
    log_.write("PLUMORA automatic matching failed");
    return error("");
  }
}

void MatchingJobRunner::settle(const std::shared_ptr<JobRun>& run, SearchOutcome outcome) {
  if (run->settled) return;
  // A cancel raised before this answer was handled came first.
  if (run->cancel.stop_requested()) outcome = cancelled();
  // The run is marked settled and dropped from runs_ before done runs, so any answer arriving
  // during or after done is ignored.
  run->settled = true;
  cleanUp(*run);
  forget(run);
  run->done(std::move(outcome));
}

void MatchingJobRunner::workerFailed(const std::shared_ptr<JobRun>& run) {
  if (run->settled) return;
  // A cancel raised before the worker failed takes priority over the foreground fallback.
  if (run->cancel.stop_requested()) return settle(run, cancelled());
  run->settled = true;
  cleanUp(*run);
  forget(run);
  // The run is already settled and forgotten, so the foreground search answers done directly,
  // without a timer or listener.
  runInForeground(std::move(run->request), run->cancel, std::move(run->done));
}

void MatchingJobRunner::cleanUp(JobRun& run) {
  scheduler_.cancel(run.timer);
  run.cancelListener.reset();
  if (run.worker) {
    // The worker is asked to stop first, because join blocks the event loop until its thread
    // returns.
    run.worker->request_stop();
    if (run.worker->joinable()) run.worker->join();
    run.worker.reset();
  }
}

void MatchingJobRunner::forget(const std::shared_ptr<JobRun>& run) {
  runs_.erase(std::remove(runs_.begin(), runs_.end(), run), runs_.end());
}

}  // namespace plumora::app
