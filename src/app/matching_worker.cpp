/*
 * Runs one court search per request on a thread of its own and turns its outcome into a single
 * reply. threadWorkers wraps a search function in a launcher. Each launch starts a jthread that
 * names itself, calls answer and hands the reply to the channel. If naming the thread or
 * delivering the reply throws, the thread calls the channel's fault instead. answer turns the
 * search's own exceptions into an error text.
 */
#include "app/matching_worker.h"

#include <system_error>

#include "matching/auto_match.h"
#include "matching/matching_failure.h"
#include "platform/thread_name.h"

namespace plumora::app {
namespace {

// Each call gets a fresh random source. A SearchFailure with an empty text, or any other
// exception, becomes the fixed unknown-error text. A search that finds nothing leaves both result
// and error empty.
WorkerReply answer(const WorkerRequest& request, const SearchFunction& search,
                   std::stop_token stop) {
  platform::CounterRandom random;
  WorkerReply reply{request.jobId, std::nullopt, std::nullopt};
  try {
    reply.result = search(request.input, random, std::move(stop));
  } catch (const matching::SearchFailure& failure) {
    const std::string message = failure.what();
    reply.error = message.empty() ? kWorkerUnknownError : message;
  } catch (...) {
    reply.error = kWorkerUnknownError;
  }
  return reply;
}

}  // namespace

SearchFunction courtSearch() {
  return [](const matching::MatchingRequest& request, platform::Random& random,
            std::stop_token stop) { return matching::autoMatch(request, random, std::move(stop)); };
}

WorkerLauncher threadWorkers(SearchFunction search) {
  return [search = std::move(search)](WorkerRequest request,
                                      WorkerChannel channel) -> std::optional<std::jthread> {
    try {
      return std::jthread([search, request = std::move(request),
                           channel = std::move(channel)](std::stop_token stop) {
        try {
          platform::nameCurrentThread(kWorkerName);
          channel.reply(answer(request, search, std::move(stop)));
        } catch (...) {
          channel.fault();
        }
      });
    } catch (const std::system_error&) {
      // Failing to create the thread raises std::system_error; the launcher then returns no thread
      // instead of throwing.
      return std::nullopt;
    }
  };
}

}  // namespace plumora::app
