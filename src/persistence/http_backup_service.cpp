/*
 * Runs each backup request to a local HTTP service on a thread of its own and brings the answer
 * back to the event loop through the scheduler. Core owns the live requests by id. The thread's
 * posted task holds only a weak pointer to Core, so an answer that arrives after the service is
 * gone is dropped. cancel marks the request's BackupFlight and forgets its callback. The
 * destructor stops every client and joins every thread.
 */
#include "persistence/http_backup_service.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <thread>

#include "platform/thread_name.h"

namespace plumora::persistence {
// Named, not anonymous: the service's Core (a class of the header) holds them.
namespace http_backup_detail {

// One request's thread and the one way into it from the event loop.
struct BackupFlight {
  // Guards client, which is set while send runs, so stopAll can stop the client without it being
  // destroyed meanwhile.
  std::mutex mutex;
  httplib::Client* client = nullptr;
  // The thread reads this without the mutex before connecting and on each received chunk.
  std::atomic<bool> cancelled{false};
};

struct BackupCall {
  std::string method;
  std::string path;
  std::string body;
};

}  // namespace http_backup_detail

namespace {

using http_backup_detail::BackupCall;
using http_backup_detail::BackupFlight;

// Percent-encodes every byte outside the unreserved set: a space becomes %20, and a byte 0xEA
// becomes %EA.
std::string backupQueryEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

void setBackupTimeouts(httplib::Client& client, const BackupHttpLimits& limits) {
  // Splits milliseconds into seconds and microseconds: 2500 ms gives 2 s and 500 000 µs.
  const auto split = [](int ms) {
    return std::pair<time_t, time_t>(ms / 1000, (ms % 1000) * 1000);
  };
  const auto [connectSec, connectUsec] = split(limits.connectTimeoutMs);
  const auto [readSec, readUsec] = split(limits.readTimeoutMs);
  const auto [writeSec, writeUsec] = split(limits.writeTimeoutMs);
  client.set_connection_timeout(connectSec, connectUsec);
  client.set_read_timeout(readSec, readUsec);
  client.set_write_timeout(writeSec, writeUsec);
}

BackupAnswer performBackupRequest(const BackupAddress& address, const BackupHttpLimits& limits,
                                  const BackupCall& call, BackupFlight& flight) {
  httplib::Client client(address.host, address.port);
  setBackupTimeouts(client, limits);
  // No redirects, so a request stays on the given host and port.
  client.set_follow_location(false);
  client.set_keep_alive(false);
  {
    // A cancel that came before this point ends the request here. Otherwise the client is
    // published so stopAll can stop it.
    std::lock_guard lock(flight.mutex);
    if (flight.cancelled) return {0, "", "cancelled"};
    flight.client = &client;
  }
  httplib::Request request;
  request.method = call.method;
  request.path = call.path;
  request.headers = {{"Accept", "application/json"}, {"Cache-Control", "no-store"}};
  if (call.method == "POST") {
    request.headers.emplace("Content-Type", "application/json");
    request.body = call.body;
  }
  std::string body;
  bool tooLarge = false;
  // Returning false aborts the transfer, which happens on cancel or once the body would exceed
  // maxAnswerBytes.
  request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t,
                                 std::uint64_t) {
    if (flight.cancelled) return false;
    if (body.size() + length > limits.maxAnswerBytes) {
      tooLarge = true;
      return false;
    }
    body.append(data, length);
    return true;
  };
  httplib::Response response;
  httplib::Error error = httplib::Error::Success;
  const bool sent = client.send(request, response, error);
  {
    // Unpublished under the same mutex stopAll holds while calling stop, before the client goes
    // out of scope.
    std::lock_guard lock(flight.mutex);
    flight.client = nullptr;
  }
  // Checked before sent, so an aborted oversized answer reports its size instead of the transport
  // error.
  if (tooLarge) return {0, "", "answer larger than " + std::to_string(limits.maxAnswerBytes)};
  if (!sent) return {0, "", httplib::to_string(error)};
  // Any HTTP status counts as an answer; only a failure to send gives status 0.
  return {response.status, std::move(body), ""};
}

}  // namespace

using http_backup_detail::BackupCall;
using http_backup_detail::BackupFlight;

struct HttpBackupService::Core {
  struct Request {
    std::shared_ptr<BackupFlight> flight;
    std::thread thread;
    Answered answered;
  };

  Core(BackupAddress address, platform::Scheduler& scheduler, BackupHttpLimits limits)
      : address(std::move(address)), scheduler(scheduler), limits(limits) {}

  BackupRequestId start(BackupCall call, Answered answered, const std::shared_ptr<Core>& self) {
    // Ids start at 1 and only grow, so 0 never names a request.
    const BackupRequestId id = next++;
    auto flight = std::make_shared<BackupFlight>();
    std::weak_ptr<Core> weak = self;
    // The thread copies address, limits and the call, and reaches Core only through the weak
    // pointer in its posted task.
    std::thread thread([address = address, limits = limits, call = std::move(call), flight,
                        scheduler = &scheduler, weak, id] {
      platform::nameCurrentThread("plumora-backup");
      BackupAnswer answer;
      try {
        answer = performBackupRequest(address, limits, call, *flight);
      } catch (const std::exception& error) {
        answer = {0, "", error.what()};
      }
      scheduler->post([weak, id, answer = std::move(answer)]() mutable {
        if (const auto core = weak.lock()) core->finish(id, std::move(answer));
      });
    });
    // The entry is added after the thread starts. finish runs as a posted task, so with start
    // called on the event loop, the entry is in place before finish runs.
    requests.emplace(id, Request{std::move(flight), std::move(thread), std::move(answered)});
    return id;
  }

  // On the event loop, once the request's thread has posted its answer.
  void finish(BackupRequestId id, BackupAnswer answer) {
    const auto found = requests.find(id);
    if (found == requests.end()) return;
    // Moved out and erased before the callback runs, so the callback may start or cancel requests
    // freely. The join is short, because the thread has already posted.
    Request request = std::move(found->second);
    requests.erase(found);
    request.thread.join();
    if (request.answered) request.answered(std::move(answer));
  }

  void cancel(BackupRequestId id) {
    const auto found = requests.find(id);
    if (found == requests.end()) return;
    // The thread ends by itself at its next read or at a time-out; its answer is
    // dropped when it comes. Stopping the client here could wait for a connect.
    found->second.flight->cancelled = true;
    // The request stays in the map until its thread posts; finish then joins it and finds no
    // callback.
    found->second.answered = nullptr;
  }

  void stopAll() {
    for (auto& [id, request] : requests) {
      // Stops every client before joining any thread, so threads blocked on the network end
      // together instead of one after another.
      request.flight->cancelled = true;
      std::lock_guard lock(request.flight->mutex);
      if (request.flight->client) request.flight->client->stop();
    }
    for (auto& [id, request] : requests) request.thread.join();
    requests.clear();
  }

  const BackupAddress address;
  platform::Scheduler& scheduler;
  const BackupHttpLimits limits;
  BackupRequestId next = 1;
  std::map<BackupRequestId, Request> requests;
};

std::optional<BackupAddress> parseBackupAddress(std::string_view text) {
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);
  if (host != "127.0.0.1" && host != "localhost") return std::nullopt;
  int port = 0;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
      port > 65535) {
    return std::nullopt;
  }
  return BackupAddress{std::string(host), port};
}

HttpBackupService::HttpBackupService(BackupAddress address, platform::Scheduler& scheduler,
                                     BackupHttpLimits limits)
    : core_(std::make_shared<Core>(std::move(address), scheduler, limits)) {}

// Joins every request thread; a task posted earlier that runs later fails to lock the released
// Core.
HttpBackupService::~HttpBackupService() { core_->stopAll(); }

BackupRequestId HttpBackupService::fetchBackups(std::string_view sessionKey, Answered answered) {
  // Only the newest is read; a service that knows no `limit` sends the whole list.
  BackupCall call{"GET", "/backups?sessionKey=" + backupQueryEncoded(sessionKey) + "&limit=1", ""};
  // core_ is passed so that the thread's task can hold a weak pointer to it.
  return core_->start(std::move(call), std::move(answered), core_);
}

BackupRequestId HttpBackupService::publishBackup(std::string body, Answered answered) {
  return core_->start(BackupCall{"POST", "/backups", std::move(body)}, std::move(answered), core_);
}

void HttpBackupService::cancel(BackupRequestId id) { core_->cancel(id); }

// Counts requests whose answer has not been handled yet, cancelled ones included.
std::size_t HttpBackupService::threadsRunning() const { return core_->requests.size(); }

}  // namespace plumora::persistence
