#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/backup_service.h"
#include "platform/scheduler.h"

namespace plumora::persistence {

// Where the backup service listens. Only the loopback interface is ever used: the
// evening's records travel without encryption.
struct BackupAddress {
  std::string host = "127.0.0.1";
  int port = 3411;

  bool operator==(const BackupAddress&) const = default;
};

// "127.0.0.1:3411" or "localhost:3411"; none for anything else (another host, a port
// outside 1-65535, trailing text).
std::optional<BackupAddress> parseBackupAddress(std::string_view text);

struct BackupHttpLimits {
  int connectTimeoutMs = 2000;
  // For each read and each write on the connection, not for the whole answer.
  int readTimeoutMs = 4000;
  int writeTimeoutMs = 4000;
  // A larger answer is a failure; the backups of a long history run to a few MB.
  std::size_t maxAnswerBytes = 64u << 20;
};

// The backup service over plain HTTP on the loopback interface (cpp-httplib). Each
// request runs on a thread of its own and posts its answer to the event loop; no
// redirect is followed and nothing is cached. Cancelling drops the answer and makes
// the thread give up at its next read. The destructor stops every request and joins
// its thread.
class HttpBackupService final : public BackupService {
 public:
  HttpBackupService(BackupAddress address, platform::Scheduler& scheduler,
                    BackupHttpLimits limits = {});
  ~HttpBackupService() override;
  HttpBackupService(const HttpBackupService&) = delete;
  HttpBackupService& operator=(const HttpBackupService&) = delete;

  BackupRequestId fetchBackups(std::string_view sessionKey, Answered answered) override;
  BackupRequestId publishBackup(std::string body, Answered answered) override;
  void cancel(BackupRequestId id) override;

  // Requests whose thread has not ended yet (answered, cancelled or not).
  std::size_t threadsRunning() const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace plumora::persistence
