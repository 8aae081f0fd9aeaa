// The desktop program: opens the database, then the operator and participant windows.

#include <QApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include "app/window_role.h"
#include "app/window_runtime.h"
#include "persistence/config_directory.h"
#include "persistence/file_working_store.h"
#include "persistence/http_backup_service.h"
#include "persistence/migrations.h"
#include "persistence/sql_service.h"
#include "persistence/storage_keys.h"
#include "phone/embedded_phone.h"
#include "phone/phone_board.h"
#include "render/template_set.h"
#include "screens/operator_screen_table.h"
#include "shell/app_window.h"
#include "shell/page_files.h"
#include "shell/page_scheme.h"
#include "shell/qt_dialogs.h"
#include "shell/qt_scheduler.h"
#include "shell/qt_window_ops.h"
#include "shell/quit_signals.h"
#include "shell/window_stops.h"

namespace plumora::shell {
namespace {

constexpr std::int64_t kLastFlushWaitMs = 3000;

const WindowSpec kWindows[] = {
    {std::string(app::kOperatorLabel), "PLUMORA", {1440, 900}, {1100, 720}},
    {std::string(app::kParticipantLabel), "PLUMORA · 참가자 현황", {1280, 720}, {960, 540}},
};

// Everything the windows share, created in start order and taken down in reverse.
struct Host {
  QtScheduler scheduler;
  platform::StderrLog log;
  std::unique_ptr<persistence::HttpBackupService> backup;
  platform::OsCryptoRandom crypto;
  std::unique_ptr<phone::PhoneBoard> phone;
  std::optional<std::filesystem::path> folder;
  std::unique_ptr<persistence::SqlService> sql;
  std::unique_ptr<persistence::WorkingStore> operatorStore;
  persistence::MemoryWorkingStore participantStore;
  persistence::BroadcastHub hub{scheduler};
  QtWindowOps windowOps;
  QtDialogs dialogs;
  QWebEngineProfile profile;  // off the record: the page keeps nothing on disk
  std::vector<std::unique_ptr<AppWindow>> windows;
};

// The database is opened and migrated before any page can ask for it. A database that
// cannot be opened is not fatal: each window then runs on its working store alone.
void openDatabase(Host& host) {
  auto folder = persistence::configDirectory();
  if (!folder.ok()) {
    host.log.write("PLUMORA configuration folder unavailable: " + folder.error());
    return;
  }
  host.folder = folder.value();
  host.sql = std::make_unique<persistence::SqlService>(host.scheduler, folder.value(),
                                                       persistence::plumoraMigrations());
  const auto loaded = host.sql->preload(std::string(persistence::kDatabase));
  if (!loaded.ok()) host.log.write("PLUMORA SQLite preload failed: " + loaded.error());
}

// The local backup service listens on 127.0.0.1:3411. PLUMORA_BACKUP_ADDRESS names
// another port on the loopback interface (the tests run a service of their own).
void openBackupService(Host& host) {
  persistence::BackupAddress address;
  if (const char* named = std::getenv("PLUMORA_BACKUP_ADDRESS"); named && *named) {
    if (const auto parsed = persistence::parseBackupAddress(named)) {
      address = *parsed;
    } else {
      host.log.write(std::string("PLUMORA backup address ignored (only 127.0.0.1:PORT or "
                                 "localhost:PORT): ") +
                     named);
    }
  }
  host.backup = std::make_unique<persistence::HttpBackupService>(address, host.scheduler);
}

// The players' phone board: off until the operator turns it on.
void openPhoneBoard(Host& host) {
  phone::PhoneBoardSettings settings;
  settings.server.assets = embedded::phoneFiles();
  settings.server.moreAssets = embedded::fontFiles();
  host.phone = std::make_unique<phone::PhoneBoard>(host.crypto, host.log, std::move(settings));
}

void openStores(Host& host) {
  if (host.folder) {
    host.operatorStore = std::make_unique<persistence::FileWorkingStore>(
        *host.folder / persistence::kOperatorStoreFileName, host.scheduler, host.log);
  } else {
    host.operatorStore = std::make_unique<persistence::MemoryWorkingStore>();
  }
}

void openWindows(Host& host) {
  host.profile.installUrlSchemeHandler(kScheme, new PageSchemeHandler(&host.profile));
  for (const WindowSpec& spec : kWindows) {
    persistence::WorkingStore& store = app::roleForLabel(spec.label) == app::WindowRole::Operator
                                           ? *host.operatorStore
                                           : host.participantStore;
    auto makeRuntime = [&host, &store, label = spec.label](auto sendToPage) {
      return std::make_unique<app::WindowRuntime>(app::WindowServices{
          label, host.sql.get(), store, host.scheduler, host.log, host.hub, host.windowOps,
          host.dialogs, render::builtInTemplates(), screens::operatorScreenTable(),
          std::move(sendToPage), nullptr, nullptr, host.backup.get(), host.phone.get()});
    };
    auto window = std::make_unique<AppWindow>(spec, &host.profile, makeRuntime);
    host.windowOps.add(window.get());
    // The operator's window, where the evening is typed, takes the focus; the players'
    // board opens beside it without taking it away.
    const bool operatorWindow = app::roleForLabel(spec.label) == app::WindowRole::Operator;
    window->setAttribute(Qt::WA_ShowWithoutActivating, !operatorWindow);
    window->show();
    if (operatorWindow) window->activateWindow();
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    host.windows.push_back(std::move(window));
  }
}

std::vector<StopWindow> windowStops(Host& host) {
  std::vector<StopWindow> stops;
  for (auto& window : host.windows) {
    stops.push_back([window = window.get()](std::function<void()> stopped) {
      window->shutdown(std::move(stopped));
    });
  }
  return stops;
}

// The participant board's cards size their type by the room each one gets (CSS
// container queries). Chromium ships them from version 105; the engine of Qt 6.4 has
// them behind this switch, which later engines ignore.
void enableContainerQueries() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("CSSContainerQueries")) return;
  flags += " --enable-blink-features=CSSContainerQueries";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

int run(int argc, char** argv) {
  // Standard error carries the page-load lines; Qt WebEngine's start-up report is noise there.
  QLoggingCategory::setFilterRules(
      "qt.webenginecontext.info=false\nqt.webenginecontext.debug=false");
  registerPageScheme();
  enableContainerQueries();
  QApplication app(argc, argv);
  QApplication::setApplicationName("PLUMORA");
  QApplication::setApplicationVersion("0.1.1");
  // The desktop entry the desktop finds the program's name and icon by.
  QApplication::setDesktopFileName("kr.plumora.desktop");
  Host host;
  openDatabase(host);
  openBackupService(host);
  openPhoneBoard(host);
  openStores(host);
  openWindows(host);
  // After the windows: the web engine has set up its own process handling by then.
  quitOnTerminationSignals(app);
  const int status = QApplication::exec();
  // The writer's last flush, before the database goes away.
  stopWindows(windowStops(host), kLastFlushWaitMs);
  return status;
}

}  // namespace
}  // namespace plumora::shell

int main(int argc, char** argv) {
  try {
    return plumora::shell::run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "PLUMORA fatal: " << error.what() << std::endl;
    return 1;
  }
}
