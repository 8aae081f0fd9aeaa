/*
 * Runs a command's work under a time limit taken from its arguments. takeTimeLimit strips the flag
 * and its value, and runWithinTimeLimit runs the work on a separate thread, ending the whole
 * process when the work outlasts the limit.
 */
#include "cli/time_limit.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "cli/args.h"

namespace plumora::cli {

namespace {
constexpr const char* kFlag = "--time-limit-ms";
}

std::int64_t takeTimeLimit(std::vector<std::string>& args) {
  std::int64_t limit = kDefaultTimeLimitMs;
  for (auto arg = args.begin(); arg != args.end();) {
    if (*arg != kFlag) {
      ++arg;
      continue;
    }
    if (arg + 1 == args.end()) throw BadInput(std::string("missing value for ") + kFlag);
    const auto number = parseInteger(*(arg + 1));
    if (!number || *number < 0 || *number > kLongestTimeLimitMs) {
      throw BadInput(std::string(kFlag) + " must be a whole number of milliseconds from 0 to " +
                     std::to_string(kLongestTimeLimitMs) + ", got: " + *(arg + 1));
    }
    limit = *number;
    // Every occurrence is removed and the last one wins. erase returns the element after the pair,
    // so scanning continues there: {"a","--time-limit-ms","500","b"} becomes {"a","b"} and gives
    // 500.
    arg = args.erase(arg, arg + 2);
  }
  return limit;
}

int runWithinTimeLimit(std::int64_t limitMs, const std::function<int()>& work,
                       const std::function<void()>& overrun, int status) {
  if (limitMs == 0) return work();
  // The packaged task stores an exception thrown by work, and result.get() below rethrows it in
  // the caller's thread.
  std::packaged_task<int()> task(work);
  auto result = task.get_future();
  std::thread worker(std::move(task));
  if (result.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::timeout) {
    overrun();
    // _Exit runs no destructors or exit handlers, so the still-joinable worker is never destroyed
    // and the running search is not waited for.
    std::_Exit(status);
  }
  worker.join();
  return result.get();
}

}  // namespace plumora::cli
