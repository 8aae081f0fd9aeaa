// Runs the operator window's writer mirror over a working store and the database in
// the given folder, on an event loop that keeps real time, and applies the numbered
// changes of change_script.h from the given serial on, a few milliseconds apart,
// until it is killed. After each change it prints "applied <serial> <monotonic µs>",
// the time the change was made in the working store, and after each flush "flushed
// <monotonic µs>", the time its transaction had committed.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "change_script.h"
#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_mirror.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"

using namespace plumora;
using namespace plumora::persistence;

namespace {

std::int64_t monotonicMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1'000;
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The event loop for `ms` of real time: posted tasks run as they come, and the virtual
// clock follows the real one, so the writer's ticks fall due as in the program.
void runLoopFor(platform::ManualScheduler& loop, std::int64_t startMicros, std::int64_t ms) {
  const std::int64_t until = monotonicMicros() + ms * 1'000;
  for (;;) {
    const std::int64_t now = monotonicMicros();
    loop.advance(
        std::max<std::int64_t>(0, (now - startMicros) / 1'000 - (loop.now() - 1'700'000'000'000)));
    if (now >= until) return;
    loop.waitForPosted(std::max<std::int64_t>(1, (until - now) / 1'000));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::int64_t first = std::atoll(argv[2]);
  platform::ManualScheduler loop(1'700'000'000'000);
  const std::int64_t startMicros = monotonicMicros();
  platform::StderrLog log;
  SqlService sql(loop, argv[1]);
  MemoryWorkingStore store;
  MirrorContext context{sql, store, loop, log};
  context.flushed = [] { say("flushed " + std::to_string(monotonicMicros())); };
  std::shared_ptr<StorageMirror> mirror;
  bool failed = false;
  startStorageMirror(MirrorRole::Writer, std::move(context),
                     [&](Outcome<std::shared_ptr<StorageMirror>> started) {
                       if (started.ok()) mirror = started.value();
                       failed = !started.ok();
                     });
  while (!mirror && !failed) loop.waitForPosted(60'000);
  if (!mirror) return 1;
  say("started");

  std::minstd_rand random(static_cast<unsigned>(first));
  for (std::int64_t serial = first;; ++serial) {
    runLoopFor(loop, startMicros, static_cast<std::int64_t>(random() % 11));
    const std::string key(testing::changedKey(serial));
    if (testing::changeRemoves(serial)) {
      store.remove(key);
    } else {
      store.set(key, testing::changedText(serial));
    }
    say("applied " + std::to_string(serial) + " " + std::to_string(monotonicMicros()));
  }
}
