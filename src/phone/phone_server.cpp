#include "phone/phone_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "phone/phone_routes.h"
#include "phone/rate_limit.h"

namespace plumora::phone {

// Set on the thread that serves a connection over the cap.
static thread_local bool tOverCap = false;

// The connections' threads: as many as the cap allows, and a few more, so that a
// connection over the cap still gets its 429 at once. Counts what is open.
class CappedQueue final : public httplib::TaskQueue {
 public:
  CappedQueue(int cap, int threads) : cap_(cap) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  }

  void enqueue(std::function<void()> fn) override {
    {
      const std::lock_guard lock(mutex_);
      const bool over = open_ >= cap_;
      ++open_;
      jobs_.push_back({std::move(fn), over});
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  int open() const {
    const std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  struct Job {
    std::function<void()> fn;
    bool overCap = false;
  };

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      tOverCap = job.overCap;
      job.fn();
      tOverCap = false;
      const std::lock_guard lock(mutex_);
      --open_;
    }
  }

  const int cap_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  std::vector<std::thread> workers_;
  int open_ = 0;
  bool stopping_ = false;
};

namespace {

constexpr int kSpareThreads = 16;
// Exactly this type: httplib compresses every other text/ type for a browser that
// accepts gzip, and a compressed stream holds its events back until it ends. Event
// streams are UTF-8 by definition.
constexpr const char* kEventStream = "text/event-stream";

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void plain(httplib::Response& response, int status, const char* text) {
  response.status = status;
  response.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

struct PhoneServer::Impl {
  PhoneServerOptions options;
  std::string token;
  std::shared_ptr<BoardFeed> feed;
  httplib::Server server;
  CappedQueue* queue = nullptr;  // owned by the server
  std::mutex limiterMutex;
  RateLimiter limiter;
  std::thread thread;
  std::atomic<bool> stopped{false};
  std::atomic<bool> listenEnded{false};
  int listeningSocket = -1;

  Impl(PhoneServerOptions options, std::string token, std::shared_ptr<BoardFeed> feed)
      : options(std::move(options)),
        token(std::move(token)),
        feed(std::move(feed)),
        limiter(this->options.limits.requestsPerSecond, this->options.limits.requestBurst) {}

  bool admitted(const std::string& address) {
    const std::lock_guard lock(limiterMutex);
    return limiter.admit(address, steadyMs());
  }

  Route route(const httplib::Request& request) const {
    Route found = routeOf(request.method, request.path, token, options.assets);
    if (found.kind == RouteKind::NotFound && !options.moreAssets.empty()) {
      const Route more = routeOf(request.method, request.path, token, options.moreAssets);
      if (more.kind == RouteKind::Asset) found = more;
    }
    return found;
  }

  void serveEvents(const httplib::Request& request, httplib::Response& response) {
    response.set_header("X-Accel-Buffering", "no");
    if (request.method == "HEAD") {
      response.set_content("", kEventStream);
      return;
    }
    const auto heartbeat = std::chrono::milliseconds(options.limits.heartbeatMs);
    response.set_chunked_content_provider(
        kEventStream, [feed = feed, heartbeat, version = std::uint64_t{0}](
                          std::size_t, httplib::DataSink& sink) mutable {
          const BoardFeed::Snapshot next = feed->waitNewer(version, heartbeat);
          if (next.closed) {
            const std::string closing = "event: closed\ndata: {}\n\n";
            sink.write(closing.data(), closing.size());
            sink.done();
            return true;
          }
          std::string message;
          if (next.version == version || !next.bytes) {
            message = ": alive\n\n";
          } else {
            version = next.version;
            message.reserve(next.bytes->size() + 40);
            message.append("retry: 2000\nevent: board\ndata: ").append(*next.bytes).append("\n\n");
          }
          return sink.write(message.data(), message.size());
        });
  }

  httplib::Server::HandlerResponse serve(const httplib::Request& request,
                                         httplib::Response& response) {
    if (tOverCap || !admitted(request.remote_addr)) {
      response.set_header("Retry-After", "1");
      if (tOverCap) response.set_header("Connection", "close");
      plain(response, 429, "Too Many Requests");
      return httplib::Server::HandlerResponse::Handled;
    }
    const Route found = route(request);
    switch (found.kind) {
      case RouteKind::MethodNotAllowed:
        response.set_header("Allow", "GET, HEAD");
        plain(response, 405, "Method Not Allowed");
        break;
      case RouteKind::NotFound: plain(response, 404, "Not Found"); break;
      case RouteKind::PageWithoutSlash: response.set_redirect("/b/" + token + "/", 308); break;
      case RouteKind::Page:
        if (const auto page = embedded::findFile(options.assets, "/index.html")) {
          response.set_content(std::string(page->bytes), std::string(page->contentType));
        } else {
          plain(response, 404, "Not Found");
        }
        break;
      case RouteKind::Asset:
        response.set_content(std::string(found.asset.bytes), std::string(found.asset.contentType));
        break;
      case RouteKind::Board: {
        const auto now = feed->current();
        response.set_content(now.bytes ? *now.bytes : std::string("{\"open\":true,\"courts\":[]}"),
                             "application/json; charset=utf-8");
        break;
      }
      case RouteKind::Events: serveEvents(request, response); break;
    }
    return httplib::Server::HandlerResponse::Handled;
  }

  void install() {
    const auto& limits = options.limits;
    server.new_task_queue = [this, &limits] {
      queue = new CappedQueue(limits.maxConnections, limits.maxConnections + kSpareThreads);
      return queue;
    };
    httplib::Headers defaults;
    for (const auto& [name, value] : securityHeaders()) defaults.emplace(name, value);
    server.set_default_headers(defaults);
    server.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          return serve(request, response);
        });
    // What httplib refuses itself (a request it cannot read, a line or header too
    // long) gets a short plain answer.
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) plain(response, response.status, "Bad Request");
    });
    server.set_payload_max_length(0);
    server.set_read_timeout(limits.readTimeoutSeconds, 0);
    server.set_write_timeout(limits.writeTimeoutSeconds, 0);
    server.set_keep_alive_timeout(limits.keepAliveSeconds);
    server.set_tcp_nodelay(true);
    // httplib's own default also sets SO_REUSEPORT, which lets a second program bind
    // the same port and take some of the phones' connections. Only SO_REUSEADDR here,
    // so a taken port is refused and the board moves to a free one.
    server.set_socket_options([this](int sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      listeningSocket = sock;
    });
  }
};

PhoneServer::PhoneServer(PhoneServerOptions options, std::string token,
                         std::shared_ptr<BoardFeed> feed)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(token), std::move(feed))) {
  impl_->install();
}

PhoneServer::~PhoneServer() {
  stop();
  if (!impl_->thread.joinable()) return;
  // A stop that came before the thread began listening found nothing to close.
  while (!impl_->listenEnded) {
    impl_->server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  impl_->thread.join();
}

std::optional<int> PhoneServer::bind(int port) {
  std::optional<int> bound;
  if (port == 0) {
    const int any = impl_->server.bind_to_any_port(impl_->options.host);
    if (any > 0) bound = any;
  } else if (impl_->server.bind_to_port(impl_->options.host, port)) {
    bound = port;
  }
  // httplib listens with a backlog of 5: a hall's phones opening the page at once
  // would overflow it, and each dropped connection waits a second for its retry.
  if (bound && impl_->listeningSocket >= 0) ::listen(impl_->listeningSocket, SOMAXCONN);
  return bound;
}

void PhoneServer::start() {
  impl_->thread = std::thread([impl = impl_.get()] {
    impl->server.listen_after_bind();
    impl->listenEnded = true;
  });
}

void PhoneServer::stop() {
  if (impl_->stopped.exchange(true)) return;
  impl_->feed->close();
  impl_->server.stop();
}

int PhoneServer::openConnections() const {
  return impl_->queue == nullptr ? 0 : impl_->queue->open();
}

}  // namespace plumora::phone
