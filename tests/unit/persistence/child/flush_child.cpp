// Runs a writer mirror over the database in the given folder and flushes without
// pause, reporting each finished flush on standard output, until it is killed.

#include <cstdio>
#include <memory>
#include <string>

#include "persistence/memory_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_mirror.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "started_writer.h"

using namespace plumora;
using namespace plumora::persistence;

namespace {

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// A value the parent can check for completeness: its round and a known length.
std::string value(int round, int key) {
  return "{\"round\":" + std::to_string(round) + ",\"pad\":\"" +
         std::string(20'000 + key * 1000, static_cast<char>('a' + key)) + "\"}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  platform::ManualScheduler scheduler;
  platform::StderrLog log;
  SqlService sql(scheduler, argv[1]);
  MemoryWorkingStore store;
  say("opening");

  const auto mirror = startedWriter(sql, store, scheduler, log);
  if (!mirror) return 1;
  say("started");

  for (int round = 1;; ++round) {
    for (int key = 0; key < 6; ++key) {
      store.set("plumora-key-" + std::to_string(key) + "-v1", value(round, key));
    }
    if (round % 3 == 0) store.remove("plumora-key-5-v1");
    scheduler.advance(StorageMirror::kWriterPeriodMs);
    while (mirror->busy()) scheduler.waitForPosted(60'000);
    say("flushed " + std::to_string(round));
  }
}
