// plumora-backupd: the local backup service of PLUMORA, on 127.0.0.1.

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include "tools/backupd/backup_routes.h"
#include "tools/backupd/backup_server.h"
#include "tools/backupd/backup_store.h"
#include "tools/backupd/backupd_options.h"

namespace {

using namespace plumora::backupd;

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One line at a time, whole, from whichever thread: the log is read line by line.
void logLine(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cout << line << '\n' << std::flush;
}

// SIGTERM and SIGINT reach one waiting thread, which stops the server; the server's
// own threads never see them.
sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  return signals;
}

int serve(const Options& options) {
  auto store = BackupStore::open(options.data);
  if (!store.ok()) {
    std::cerr << "plumora-backupd: cannot open " << options.data << ": " << store.error() << "\n";
    return 1;
  }
  BackupRoutes routes(*store.value(), options.listLimit, nowMs);
  BackupServer server(routes, options, logLine);
  const auto port = server.bind();
  if (!port) {
    std::cerr << "plumora-backupd: cannot listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  logLine("plumora-backupd listening on http://127.0.0.1:" + std::to_string(*port) +
          " (data: " + options.data.string() + ")");
  const sigset_t signals = stopSignals();
  std::atomic<bool> ended{false};
  std::thread waiter([&server, &ended, signals] {
    int received = 0;
    sigwait(&signals, &received);
    // A signal that comes while the server is still starting stops it once it serves.
    while (!ended && !server.running()) std::this_thread::yield();
    server.stop();
  });
  const bool served = server.serve();
  ended = true;
  // A server that ended by itself leaves the waiter waiting: wake it.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  logLine("plumora-backupd stopped");
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const sigset_t signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto parsed =
      parseOptions(args, defaultDataFile(environment("XDG_DATA_HOME"), environment("HOME")));
  if (const auto* error = std::get_if<OptionError>(&parsed)) {
    std::cerr << "plumora-backupd: " << error->message << "\n\n" << usageText();
    return 2;
  }
  const auto& options = std::get<Options>(parsed);
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  try {
    return serve(options);
  } catch (const std::exception& error) {
    std::cerr << "plumora-backupd: " << error.what() << "\n";
    return 1;
  }
}
