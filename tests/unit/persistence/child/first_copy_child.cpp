// Starts the operator window's writer mirror over the store file and the database in
// the given folder, as the program does, then stops it and exits. Given a statement
// number N, it kills itself with SIGKILL just before the database would run its N-th
// statement; otherwise it prints how many statements the whole run took.

#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "persistence/config_directory.h"
#include "persistence/file_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_mirror.h"
#include "platform/log.h"
#include "platform/manual_scheduler.h"
#include "started_writer.h"

using namespace plumora;
using namespace plumora::persistence;

namespace {

std::atomic<int> killAt = 0;
std::atomic<int> statements = 0;

int countStatement(unsigned, void*, void*, void*) {
  if (++statements == killAt) ::raise(SIGKILL);
  return 0;
}

// Every connection the process opens counts its statements.
int traceConnection(sqlite3* connection, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, countStatement, nullptr);
  return SQLITE_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  if (argc > 2) killAt = std::atoi(argv[2]);
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));

  platform::ManualScheduler scheduler;
  platform::StderrLog log;
  SqlService sql(scheduler, folder);
  if (!sql.preload(std::string(kDatabase)).ok()) return 1;
  FileWorkingStore store(folder / kOperatorStoreFileName, scheduler, log);

  const auto mirror = startedWriter(sql, store, scheduler, log);
  if (!mirror) return 1;

  bool stopped = false;
  mirror->stop([&stopped] { stopped = true; });
  while (!stopped) scheduler.waitForPosted(60'000);
  std::printf("statements %d\n", statements.load());
  return 0;
}
