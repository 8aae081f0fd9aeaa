#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "app/matching_worker.h"
#include "matching/history_stats.h"
#include "matching/matching_failure.h"
#include "matching/request_builder.h"
#include "matching/state_signature.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scheduler.h"

namespace plumora::app {

class OperatorSession;

inline constexpr std::int64_t kMatchingTimeLimitMs = 15000;

inline constexpr const char* kCalculatingStatus =
    "공정한 대진을 계산하고 있어요. 화면과 타이머는 계속 사용할 수 있어요.";
inline constexpr const char* kStaleStatus =
    "참가자나 대기열 변경을 반영해 이전 자동매칭 계산은 적용하지 않았어요. 최신 상태에서 다시 눌러 "
    "주세요.";

// The one calculation the operator window may have running.
struct MatchingJob {
  JobId id = 0;
  matching::StateSignature snapshot;  // the evening the job computes for
  std::stop_source controller;        // once raised, stays raised
};

using SearchOutcome = matching::MatchingOutcome<std::optional<matching::MatchingResult>>;
using GamesOutcome = matching::MatchingOutcome<std::optional<std::vector<domain::CourtMatch>>>;

// Runs the court search for the operator's commands without freezing the evening:
// each job searches on a worker thread of its own under a time limit (in the window's
// thread only when no worker can be had), answers on the event loop, and is never
// applied to an evening that changed while it ran. It reports failures in the
// product's words; committing a result is the commands' part.
class MatchingJobRunner {
 public:
  MatchingJobRunner(OperatorSession& session, platform::Scheduler& scheduler,
                    platform::Random& random, platform::Log& log);
  ~MatchingJobRunner();
  MatchingJobRunner(const MatchingJobRunner&) = delete;
  MatchingJobRunner& operator=(const MatchingJobRunner&) = delete;

  // Cancels any current job and makes a new one current for the present evening.
  MatchingJob beginMatchingJob();
  // The job is the current one and the evening has not changed since it began.
  bool isJobCurrent(const MatchingJob& job) const;
  // Commands finish their job before committing, so their own change is not taken
  // for a change during the job.
  void finishMatchingJob(const MatchingJob& job);
  void reportMatchingFailure(const MatchingJob& job, const matching::MatchingFailure& failure);

  // Searches the courts through the job and answers on the event loop with the new
  // games (none when nothing was found) or the failure.
  void matchCourts(const MatchingJob& job, matching::Groups previousGroups,
                   std::vector<domain::CourtMatch> context, matching::MatchingOptions options,
                   std::function<void(GamesOutcome)> done);
  // The same at once on the calling thread: no job, no time limit, no stale check.
  GamesOutcome matchCourtsNow(matching::Groups previousGroups,
                              const std::vector<domain::CourtMatch>& context,
                              const matching::MatchingOptions& options = {});

  void runMatchingJob(JobId id, matching::MatchingRequest request, std::stop_token cancel,
                      std::int64_t limitMs, std::function<void(SearchOutcome)> done);
  void runInForeground(matching::MatchingRequest request, std::stop_token cancel,
                       std::function<void(SearchOutcome)> done);

  // Called after every change of the evening: a current job computed for the old
  // evening is cancelled and the operator told so.
  void stateChanged();
  // Ends the current job without a word (a new evening, the window closing).
  void cancelCurrentJob();

  bool busy() const { return current_.has_value(); }
  const std::string& statusText() const { return statusText_; }
  // The session's game history index, for every matching call.
  const matching::HistoryIndex& history();
  matching::MatchingEvening evening();

  // Tests replace how workers start (an empty launcher means no worker can be had)
  // and what they run.
  void setWorkerLauncher(WorkerLauncher launcher) { launcher_ = std::move(launcher); }
  void setSearch(SearchFunction search) { search_ = std::move(search); }

 private:
  struct JobRun;

  void settle(const std::shared_ptr<JobRun>& run, SearchOutcome outcome);
  void workerFailed(const std::shared_ptr<JobRun>& run);
  void cleanUp(JobRun& run);
  void forget(const std::shared_ptr<JobRun>& run);
  SearchOutcome searchNow(const matching::MatchingRequest& request);
  // Runs `task` on the event loop later, unless this runner is gone by then.
  platform::Task guarded(std::function<void()> task) const;

  OperatorSession& session_;
  platform::Scheduler& scheduler_;
  platform::Random& random_;
  platform::Log& log_;

  JobId lastJobId_ = 0;
  std::optional<MatchingJob> current_;
  JobId silencedThrough_ = 0;  // jobs up to this one were cancelled without a word
  std::string statusText_;
  SearchFunction search_ = courtSearch();
  std::optional<WorkerLauncher> launcher_;  // threadWorkers(search_) when not replaced
  std::vector<std::shared_ptr<JobRun>> runs_;

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plumora::app
