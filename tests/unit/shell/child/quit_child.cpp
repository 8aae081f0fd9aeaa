// The operator window's storage under the program's event loop, without the web
// engine: once the mirror has started it changes the working store, says "changed"
// on standard output and runs until the event loop ends; then it stops its storage as
// the program stops its windows, and exits with the loop's status.

#include <QCoreApplication>
#include <cstdio>
#include <filesystem>

#include "app/storage_gate.h"
#include "persistence/config_directory.h"
#include "persistence/file_working_store.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "platform/log.h"
#include "shell/qt_scheduler.h"
#include "shell/quit_signals.h"
#include "shell/window_stops.h"

using namespace plumora;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const std::filesystem::path folder = argv[1];
  shell::quitOnTerminationSignals(app);

  shell::QtScheduler scheduler;
  platform::StderrLog log;
  persistence::SqlService sql(scheduler, folder);
  if (!sql.preload(std::string(persistence::kDatabase)).ok()) return 1;
  persistence::FileWorkingStore store(folder / persistence::kOperatorStoreFileName, scheduler, log);
  app::StorageGate gate(persistence::MirrorRole::Writer, {&sql, store, scheduler, log, {}},
                        [&store](app::StorageState state) {
                          if (state != app::StorageState::Ready) return QCoreApplication::exit(1);
                          store.set(persistence::keys::kPlayers, "[\"late arrival\"]");
                          std::puts("changed");
                          std::fflush(stdout);
                        });
  const int status = QCoreApplication::exec();
  shell::stopWindows({[&gate](std::function<void()> stopped) { gate.stop(std::move(stopped)); }},
                     3000);
  return status;
}
