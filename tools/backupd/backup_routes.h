#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/backupd/backup_store.h"

namespace plumora::backupd {

// The one origin whose pages may call the service from a browser: the program's own
// page (served under plumora://app/). Requests without an Origin (the program's host,
// curl) are not a browser's and pass; any other Origin is refused, so a web page open
// on the same machine can neither read nor plant a backup.
inline constexpr const char* kPageOrigin = "plumora://app";
// Session keys are a date and a slug of at most 80 characters; anything much longer
// is not one.
inline constexpr std::size_t kLongestKey = 200;

struct ServiceRequest {
  std::string method;
  std::string path;
  std::optional<std::string> origin;
  std::string contentType;
  std::string body;
  std::optional<std::string> sessionKey;
  std::optional<std::string> limit;
};

struct ServiceResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// GET and POST /backups, and the CORS preflight, over the store. Every answer is JSON;
// refusals carry {"error": "..."}.
class BackupRoutes {
 public:
  BackupRoutes(BackupStore& store, int listLimit, std::function<std::int64_t()> clock)
      : store_(store), listLimit_(listLimit), clock_(std::move(clock)) {}

  ServiceResponse handle(const ServiceRequest& request);

 private:
  ServiceResponse list(const ServiceRequest& request);
  ServiceResponse add(const ServiceRequest& request);

  BackupStore& store_;
  int listLimit_;
  std::function<std::int64_t()> clock_;
};

// {"error": message} with the status, as every refusal is answered.
ServiceResponse errorResponse(int status, const std::string& message);

}  // namespace plumora::backupd
