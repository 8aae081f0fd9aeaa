#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/json_codec.h"
#include "persistence/backup_service.h"

namespace plumora::testing {

// A backup service the test answers by hand: every request waits in `requests` until
// answer() is called; a cancelled one is marked and never answered.
class FakeBackupService final : public persistence::BackupService {
 public:
  struct Request {
    persistence::BackupRequestId id = 0;
    std::string method;  // "GET" or "POST"
    std::string sessionKey;
    std::string body;
    Answered answered;
    bool cancelled = false;
    bool done = false;
  };

  persistence::BackupRequestId fetchBackups(std::string_view sessionKey,
                                            Answered answered) override {
    requests.push_back({next++, "GET", std::string(sessionKey), "", std::move(answered)});
    return requests.back().id;
  }
  persistence::BackupRequestId publishBackup(std::string body, Answered answered) override {
    requests.push_back({next++, "POST", "", std::move(body), std::move(answered)});
    return requests.back().id;
  }
  void cancel(persistence::BackupRequestId id) override {
    for (auto& request : requests) {
      if (request.id == id && !request.done) request.cancelled = true;
    }
  }

  // The requests of a method that still wait for an answer.
  std::vector<Request*> waiting(std::string_view method) {
    std::vector<Request*> found;
    for (auto& request : requests) {
      if (request.method == method && !request.done && !request.cancelled)
        found.push_back(&request);
    }
    return found;
  }
  std::size_t count(std::string_view method) const {
    std::size_t n = 0;
    for (const auto& request : requests) n += request.method == method ? 1 : 0;
    return n;
  }

  // Answers the oldest waiting request of the method.
  void answer(std::string_view method, int status, std::string body) {
    auto pending = waiting(method);
    if (pending.empty()) return;
    Request& request = *pending.front();
    request.done = true;
    // The answer may send the next request.
    const Answered answered = request.answered;
    answered({status, std::move(body), status == 0 ? "refused" : ""});
  }

  // What a service holding the envelope (or nothing) answers to a list request.
  static std::string listOf(const std::vector<domain::Json>& envelopes) {
    domain::Json list = domain::Json::array();
    for (const auto& envelope : envelopes) list.push_back(envelope);
    return domain::Json{{"backups", list}}.dump();
  }

  // What a service answers to a backup request: the body stored under the revision.
  static std::string storedFrom(const std::string& body, std::int64_t id, std::int64_t revision,
                                std::int64_t createdAt) {
    auto json = domain::Json::parse(body);
    json["id"] = id;
    json["revision"] = revision;
    json["createdAt"] = createdAt;
    return json.dump();
  }

  std::deque<Request> requests;
  persistence::BackupRequestId next = 1;
};

}  // namespace plumora::testing
