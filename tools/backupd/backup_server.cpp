/*
 * Serves BackupRoutes over cpp-httplib on 127.0.0.1. The constructor builds Impl and installs one
 * handler for every path and the listed methods. The handler copies each httplib request into a
 * ServiceRequest, passes it to BackupRoutes::handle and writes the answer back with fixed headers.
 * httplib's own refusals get the same JSON form, and each request leaves one log line. bind must
 * succeed before serve, because serve only listens on the socket that bind opened.
 */
#include "tools/backupd/backup_server.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

namespace plumora::backupd {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr int kSocketTimeoutSeconds = 5;

// Current UTC time to the second with a trailing Z. The format gives 20 characters for a
// four-digit year, which fits the 32-byte buffer with its terminator.
std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Tells an absent header from an empty one. An empty Origin reaches the routes as "" and is
// refused there, while an absent one passes.
std::optional<std::string> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  return request.get_header_value(name);
}

// Same for query parameters: absent becomes nullopt, so list can fall back to its default limit.
std::optional<std::string> param(const httplib::Request& request, const char* name) {
  if (!request.has_param(name)) return std::nullopt;
  return request.get_param_value(name);
}

// A text of the request cut short and without control characters: a log line stays
// one short line.
std::string shownText(std::string shown) {
  // Longer text is cut to 120 bytes plus "...". Bytes below 0x20 and DEL become '?', so a newline
  // in a path cannot split the log line.
  constexpr std::size_t kLongest = 120;
  if (shown.size() > kLongest) shown = shown.substr(0, kLongest) + "...";
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

// Messages for the statuses httplib sets itself; 415 matches the text the routes use.
std::string refusalText(int status) {
  switch (status) {
    case 400: return "malformed request";
    case 404: return "not found";
    case 413: return "request body too large";
    case 414: return "request line too long";
    case 415: return "only application/json bodies";
    default: return "request refused";
  }
}

// The routes' headers go first, then the fixed ones. A 204 gets no body and no content type.
void answer(httplib::Response& response, const ServiceResponse& served) {
  response.status = served.status;
  for (const auto& [name, value] : served.headers) response.set_header(name, value);
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Content-Type-Options", "nosniff");
  if (served.status != 204) response.set_content(served.body, "application/json; charset=utf-8");
}

}  // namespace

// routes is held by reference and must outlive the server; options is copied.
struct BackupServer::Impl {
  httplib::Server server;
  BackupRoutes& routes;
  Options options;
  std::function<void(const std::string&)> log;

  Impl(BackupRoutes& routes, const Options& options, std::function<void(const std::string&)> log)
      : routes(routes), options(options), log(std::move(log)) {}

  // get_header_value gives "" when Content-Type is absent, so a POST without one gets 415.
  void serveRequest(const httplib::Request& request, httplib::Response& response) {
    ServiceRequest served{request.method,
                          request.path,
                          header(request, "Origin"),
                          request.get_header_value("Content-Type"),
                          request.body,
                          param(request, "sessionKey"),
                          param(request, "limit")};
    answer(response, routes.handle(served));
  }

  void install() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      serveRequest(request, response);
    };
    // Every path and method reaches the routes, which refuse what is not theirs.
    const char* kAnyPath = R"(/.*)";
    server.Get(kAnyPath, handler);
    server.Post(kAnyPath, handler);
    server.Options(kAnyPath, handler);
    server.Put(kAnyPath, handler);
    server.Patch(kAnyPath, handler);
    server.Delete(kAnyPath, handler);
    // What httplib refuses itself (a body over the limit: 413, a request it cannot
    // read: 400) is answered in the same JSON form.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      // A refusal that already has a body, such as every one from the routes, is left as it is;
      // only httplib's bodiless ones are filled.
      if (!response.body.empty()) return;
      answer(response, errorResponse(response.status, refusalText(response.status)));
    });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      // The query string is cut from the logged path, so a sessionKey given there never reaches
      // the log. The last figure is the answer body's size in bytes.
      std::string line = utcNow() + " " + request.remote_addr + " " + request.method + " " +
                         shownText(request.path.substr(0, request.path.find('?'))) + " " +
                         std::to_string(response.status) + " " +
                         std::to_string(response.body.size());
      // Which page a browser's request came from, admitted or not.
      if (const auto origin = header(request, "Origin")) line += " origin=" + shownText(*origin);
      log(line);
    });
    // A larger body makes httplib answer 413, which the error handler turns into JSON.
    server.set_payload_max_length(options.maxBodyBytes);
    // A client that stalls for 5 seconds while reading or writing loses its connection.
    server.set_read_timeout(kSocketTimeoutSeconds, 0);
    server.set_write_timeout(kSocketTimeoutSeconds, 0);
  }
};

BackupServer::BackupServer(BackupRoutes& routes, const Options& options,
                           std::function<void(const std::string&)> log)
    : impl_(std::make_unique<Impl>(routes, options, std::move(log))) {
  impl_->install();
}

BackupServer::~BackupServer() = default;

// Port 0 lets the system pick a free port and returns it; bind_to_any_port signals failure with a
// port that is not positive. A fixed port returns the configured number.
std::optional<int> BackupServer::bind() {
  if (impl_->options.port == 0) {
    const int port = impl_->server.bind_to_any_port(kLoopback);
    return port > 0 ? std::optional(port) : std::nullopt;
  }
  if (!impl_->server.bind_to_port(kLoopback, impl_->options.port)) return std::nullopt;
  return impl_->options.port;
}

// Blocks until stop and returns false if it cannot listen.
bool BackupServer::serve() { return impl_->server.listen_after_bind(); }

void BackupServer::stop() { impl_->server.stop(); }

bool BackupServer::running() const { return impl_->server.is_running(); }

}  // namespace plumora::backupd
