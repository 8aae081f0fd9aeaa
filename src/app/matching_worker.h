#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "matching/matching_request.h"
#include "platform/random.h"

namespace plumora::app {

using JobId = std::uint64_t;

inline constexpr std::string_view kWorkerName = "plumora-automatic-matching";
inline constexpr const char* kWorkerUnknownError = "자동매칭 계산 중 알 수 없는 오류가 발생했어요.";

// The one message a worker gets: the job's id and its own copy of the request.
struct WorkerRequest {
  JobId jobId = 0;
  matching::MatchingRequest input;
};

// The one answer: a result (null when the search found nothing) or an error text.
struct WorkerReply {
  JobId jobId = 0;
  std::optional<matching::MatchingResult> result;
  std::optional<std::string> error;
};

// How a worker answers. Both may be called from the worker's thread.
struct WorkerChannel {
  std::function<void(WorkerReply)> reply;
  // The worker itself broke down, outside the search.
  std::function<void()> fault;
};

// Starts a fresh worker for one request; nothing when no thread can be started.
// Ending a worker is requesting its stop and joining its thread.
using WorkerLauncher = std::function<std::optional<std::jthread>(WorkerRequest, WorkerChannel)>;

// The court search as a job runs it; gives up between attempts once `stop` is
// raised. A matching::SearchFailure carries a text for the operator.
using SearchFunction = std::function<std::optional<matching::MatchingResult>(
    const matching::MatchingRequest&, platform::Random&, std::stop_token)>;

SearchFunction courtSearch();

// Runs `search` on a thread of its own named after the worker, with its own
// ordinary random source.
WorkerLauncher threadWorkers(SearchFunction search);

}  // namespace plumora::app
