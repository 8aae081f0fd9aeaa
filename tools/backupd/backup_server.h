#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tools/backupd/backup_routes.h"
#include "tools/backupd/backupd_options.h"

namespace plumora::backupd {

// The HTTP side of the service (cpp-httplib), bound to 127.0.0.1 only. One line per
// request goes to `log`.
class BackupServer {
 public:
  BackupServer(BackupRoutes& routes, const Options& options,
               std::function<void(const std::string&)> log);
  ~BackupServer();

  // The port it is bound to; none when binding failed.
  std::optional<int> bind();
  // Serves until stop(); false when it could not serve.
  bool serve();
  // Safe from another thread; reaches only a server that has begun serving.
  void stop();
  bool running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plumora::backupd
