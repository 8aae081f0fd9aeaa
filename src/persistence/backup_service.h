#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plumora::persistence {

// What the backup service answered. Status 0: nothing usable came back (no service,
// a time-out, an answer too large); `failure` then says why.
struct BackupAnswer {
  int status = 0;
  std::string body;
  std::string failure;

  bool succeeded() const { return status >= 200 && status < 300; }
};

using BackupRequestId = std::uint64_t;

// The local backup service, as the operator window uses it: its two requests, each
// answered once on the event loop, never blocking it. A cancelled request is never
// answered.
class BackupService {
 public:
  using Answered = std::function<void(BackupAnswer answer)>;

  virtual ~BackupService() = default;

  // GET /backups?sessionKey={sessionKey}: the evening's backups, newest first.
  virtual BackupRequestId fetchBackups(std::string_view sessionKey, Answered answered) = 0;
  // POST /backups with a JSON body: the stored envelope comes back.
  virtual BackupRequestId publishBackup(std::string body, Answered answered) = 0;
  // Unknown or answered ids are ignored.
  virtual void cancel(BackupRequestId id) = 0;
};

}  // namespace plumora::persistence
