// The phone board under a full hall's load, against the real server on 127.0.0.1: 300
// phones follow the event stream, each from a loopback address of its own (so the
// per-address limit sees 300 phones), while other phones load the page at 50 requests a
// second. Each iteration publishes one change of the board and waits until every stream
// has it. Reported: the delivery's median, p99 and worst, the publish on the event loop,
// the page loads answered, and the process's resident memory (both ends of every
// connection live in this process).
//
// The board is a busy evening's: 120 participants, 20 courts, three waiting games each
// and 200 games played; rendering it is the event loop's other share of a change
// (BM_RenderPhoneBoard).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "phone/board_feed.h"
#include "phone/embedded_phone.h"
#include "phone/phone_board_view.h"
#include "phone/phone_server.h"
#include "support/large_evening.h"

namespace plumora {
namespace {

using Clock = std::chrono::steady_clock;
// kStreams phones each use an address of their own. Page loads cycle over kPageLoadAddresses other
// addresses. kHall caps the roster, and kChanges fixes the iteration count. kToken is the path
// segment the server is given, and every request path starts with "/b/<token>/".
constexpr int kStreams = 300;
constexpr int kPageLoadsPerSecond = 50;
constexpr int kPageLoadAddresses = 100;
constexpr std::size_t kHall = 120;
constexpr int kChanges = 30;
const std::string kToken = "00112233445566778899aabbccddeeff";

double millisBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Only the calling thread's CPU time, in microseconds, is read, so the publish's CPU cost can be
// told apart from its wall time.
double threadCpuMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The VmRSS line is given in kB. stod skips the spaces after the label, and dividing by 1024 gives
// MiB. If no such line is found, the answer is 0.
double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// 127.<group>.x.y: the whole 127/8 block is this machine.
std::string loopback(int group, int n) {
  // The fourth octet is n % 200 + 1, so it is never 0, and the third is n / 200. For example,
  // group 2 and n = 250 give 127.2.1.51. Streams use group 2 and page loads group 3, so the two
  // never share an address.
  return "127." + std::to_string(group) + "." + std::to_string(n / 200) + "." +
         std::to_string(n % 200 + 1);
}

// Binding the source before connecting makes the server see that address rather than 127.0.0.1. On
// any failure the socket is closed and −1 is returned.
int connectFrom(const std::string& source, int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// "Connection: close" makes the server end the answer by closing, which lets load read until recv
// returns 0. MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. A partial send
// counts as failure.
bool sendGet(int fd, const std::string& path) {
  const std::string request =
      "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  return ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(request.size());
}

phone::PhoneBoardInput hallEvening() {
  namespace large = testing::large;
  auto roster = large::roster();
  // The roster is cut to kHall people, and only the last 200 played games are kept as today's
  // games.
  roster.resize(std::min(roster.size(), kHall));
  const auto [current, queues] = large::board(roster, 3);
  phone::PhoneBoardInput input;
  input.board.courtNumbers = large::courtNumbers();
  input.board.matches = current;
  input.board.queues = queues;
  auto history = large::history(roster);
  if (history.size() > 200) history.erase(history.begin(), history.end() - 200);
  input.gamesToday = std::move(history);
  input.roster = std::move(roster);
  input.now = large::kNow;
  return input;
}

// Reads every stream on one thread, from the moment each connects, and notes when each
// received its n-th board.
class StreamReader {
 public:
  // Every descriptor starts at −1, which poll ignores, so the thread can run before any stream is
  // added. fds_ is atomic because add writes it from the benchmark thread while run reads it.
  explicit StreamReader(std::size_t streams)
      : fds_(streams), counts_(streams), matched_(streams), arrived_(streams) {
    for (auto& fd : fds_) fd = -1;
    thread_ = std::thread([this] { run(); });
  }
  // The thread sees stop_ within one 50 ms poll timeout, and the sockets are closed only after it
  // has joined.
  ~StreamReader() {
    stop_ = true;
    thread_.join();
    for (const auto& fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }

  void add(std::size_t stream, int fd) { fds_[stream] = fd; }
  // This answers true once every stream has counted at least `count` boards, or false when the
  // timeout passes first. The predicate is checked under the same mutex run updates with.
  bool waitAll(int count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return received_.wait_for(lock, timeout, [&] {
      return std::all_of(counts_.begin(), counts_.end(), [&](int n) { return n >= count; });
    });
  }
  // Each entry is the time of that stream's latest read that completed a marker, copied under the
  // lock.
  std::vector<Clock::time_point> arrivals() {
    const std::lock_guard lock(mutex_);
    return arrived_;
  }

 private:
  void run() {
    std::vector<pollfd> polls(fds_.size());
    std::vector<bool> ended(fds_.size());
    std::vector<char> buffer(1 << 16);
    while (!stop_) {
      for (std::size_t i = 0; i < polls.size(); ++i) {
        // Ended streams get −1, so poll skips them from then on.
        polls[i] = {ended[i] ? -1 : fds_[i].load(), POLLIN, 0};
      }
      if (::poll(polls.data(), polls.size(), 50) <= 0) continue;
      for (std::size_t i = 0; i < polls.size(); ++i) {
        if (polls[i].revents == 0) continue;
        const ssize_t n = ::recv(fds_[i], buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n <= 0) {
          // A zero read means the peer closed. EAGAIN and EINTR are only retried, and every other
          // error ends the stream.
          if (n == 0 || (errno != EAGAIN && errno != EINTR)) ended[i] = true;
          continue;
        }
        if (const int found = boardsIn(i, std::string_view(buffer.data(), std::size_t(n)))) {
          const std::lock_guard lock(mutex_);
          counts_[i] += found;
          arrived_[i] = Clock::now();
          received_.notify_all();
        }
      }
    }
  }
  // The events' marker may be split between reads: each stream keeps its match so far.
  int boardsIn(std::size_t stream, std::string_view bytes) {
    static constexpr std::string_view kMarker = "event: board\n";
    int found = 0;
    std::size_t& matched = matched_[stream];
    for (const char c : bytes) {
      // On a mismatch the match restarts at 1 if the character is the marker's first, else at 0.
      // For example, a read ending in "event: bo" leaves matched at 9, and a next read of "ard\n"
      // completes one board.
      if (c == kMarker[matched]) {
        if (++matched == kMarker.size()) ++found, matched = 0;
      } else {
        matched = c == kMarker[0] ? 1 : 0;
      }
    }
    return found;
  }

  std::vector<std::atomic<int>> fds_;
  std::vector<int> counts_;
  std::vector<std::size_t> matched_;
  std::vector<Clock::time_point> arrived_;
  std::mutex mutex_;
  std::condition_variable received_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Page loads at a steady rate, each on a new connection from one of many addresses.
class PageLoads {
 public:
  explicit PageLoads(int port) : port_(port) {
    thread_ = std::thread([this] { run(); });
  }
  // Joining may wait for a load in progress, which can block for up to its 5 s receive timeout.
  ~PageLoads() {
    stop_ = true;
    thread_.join();
  }
  int answered() const { return answered_; }
  int refused() const { return refused_; }
  std::vector<double> latencies() {
    const std::lock_guard lock(mutex_);
    return latencies_;
  }

 private:
  // Each load is due 20 000 µs after the last (1 000 000 / 50). sleep_until uses absolute times,
  // so a slow load makes the following sleeps return at once until the schedule is caught up.
  // Paths cycle through five entries and addresses through 100, so each address loads once every 2
  // s.
  void run() {
    const std::string base = "/b/" + kToken + "/";
    const std::string paths[] = {base, base + "phone.js", base + "phone.css", base + "board.json",
                                 base + "mark.svg"};
    auto next = Clock::now();
    for (int n = 0; !stop_; ++n) {
      next += std::chrono::microseconds(1'000'000 / kPageLoadsPerSecond);
      std::this_thread::sleep_until(next);
      const auto started = Clock::now();
      const bool ok = load(loopback(3, n % kPageLoadAddresses), paths[n % 5]);
      (ok ? answered_ : refused_)++;
      const std::lock_guard lock(mutex_);
      latencies_.push_back(millisBetween(started, Clock::now()));
    }
  }
  bool load(const std::string& source, const std::string& path) const {
    const int fd = connectFrom(source, port_);
    if (fd < 0) return false;
    // A 5 s receive timeout keeps a stalled answer from blocking the thread forever.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    char buffer[16384];
    if (sendGet(fd, path)) {
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
    ::close(fd);
    // Only a 200 status line counts as answered. Connect failures, send failures, timeouts and
    // other statuses all count as refused.
    return answer.starts_with("HTTP/1.1 200");
  }

  const int port_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0};
  std::atomic<int> refused_{0};
  std::mutex mutex_;
  std::vector<double> latencies_;
  std::thread thread_;
};

void BM_ChangeReachesEveryPhone(benchmark::State& state) {
  // The board is rendered once and published before the server starts, so each stream receives a
  // board as soon as it connects.
  const std::string bytes = phone::presentPhoneBoard(hallEvening()).dump();
  auto feed = std::make_shared<phone::BoardFeed>();
  feed->publish(bytes);
  phone::PhoneServerOptions options;
  options.host = "127.0.0.1";
  options.assets = embedded::phoneFiles();
  phone::PhoneServer server(options, kToken, feed);
  // Port 0 lets the system choose a free port, and a failed bind is read as 0.
  const int port = server.bind(0).value_or(0);
  if (port == 0) return state.SkipWithError("no port on 127.0.0.1");
  server.start();
  const double residentBefore = residentMiB();

  StreamReader reader(kStreams);
  for (int n = 0; n < kStreams; ++n) {
    const int fd = connectFrom(loopback(2, n), port);
    if (fd < 0) return state.SkipWithError("a stream did not connect");
    reader.add(static_cast<std::size_t>(n), fd);
    if (!sendGet(fd, "/b/" + kToken + "/events")) return state.SkipWithError("a stream failed");
  }
  // Each stream must first hold the initial board, which is why expected starts at 1.
  if (!reader.waitAll(1, std::chrono::seconds(10))) {
    return state.SkipWithError("not every stream got the board");
  }
  PageLoads pages(port);

  std::vector<double> delivery;
  std::vector<double> publish;
  std::vector<double> publishCpu;
  int expected = 1;
  for (auto _ : state) {
    // The copy is what gets moved into publish, so `bytes` stays intact for the next iteration.
    std::string change = bytes;
    const double cpuBefore = threadCpuMicros();
    const auto start = Clock::now();
    feed->publish(std::move(change));
    // The publish time is stored in microseconds (ms × 1000), matching the _us counters.
    publish.push_back(millisBetween(start, Clock::now()) * 1000);
    publishCpu.push_back(threadCpuMicros() - cpuBefore);
    // After k iterations, every stream should have received k + 1 boards.
    if (!reader.waitAll(++expected, std::chrono::seconds(5))) {
      state.SkipWithError("a change did not reach every stream within 5 s");
      break;
    }
    // Each iteration adds one delivery time per stream, measured from the start of the publish:
    // 300 samples, or 9 000 over 30 changes.
    for (const auto arrived : reader.arrivals()) delivery.push_back(millisBetween(start, arrived));
    // The operator's clicks come apart; the page loads go on in between.
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    state.ResumeTiming();
  }
  // Resident memory is read again before reporting, while the 300 streams and the page-load thread
  // are still open, so the growth counts their buffers.
  const double residentAfter = residentMiB();
  const auto pageLatencies = pages.latencies();

  state.counters["streams"] = kStreams;
  state.counters["board_kib"] = static_cast<double>(bytes.size()) / 1024.0;
  state.counters["delivery_p50_ms"] = percentile(delivery, 0.5);
  state.counters["delivery_p99_ms"] = percentile(delivery, 0.99);
  state.counters["delivery_max_ms"] = percentile(delivery, 1.0);
  state.counters["publish_p50_us"] = percentile(publish, 0.5);
  state.counters["publish_max_us"] = percentile(publish, 1.0);
  state.counters["publish_cpu_p50_us"] = percentile(publishCpu, 0.5);
  state.counters["page_loads_ok"] = pages.answered();
  state.counters["page_loads_refused"] = pages.refused();
  state.counters["page_load_p99_ms"] = percentile(pageLatencies, 0.99);
  state.counters["open_connections"] = server.openConnections();
  state.counters["rss_mib"] = residentAfter;
  state.counters["rss_growth_mib"] = residentAfter - residentBefore;
  server.stop();
}
// A fixed 30 changes keeps the run's length and its sample counts the same from run to run.
BENCHMARK(BM_ChangeReachesEveryPhone)
    ->Iterations(kChanges)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The event loop's share of a change besides the publish: the board as JSON text.
void BM_RenderPhoneBoard(benchmark::State& state) {
  // The evening is built once, outside the loop, so only presentation and serialization are timed.
  const auto evening = hallEvening();
  for (auto _ : state) benchmark::DoNotOptimize(phone::presentPhoneBoard(evening).dump());
}
BENCHMARK(BM_RenderPhoneBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora

BENCHMARK_MAIN();
