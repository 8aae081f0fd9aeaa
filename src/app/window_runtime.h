#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/operator_screens.h"
#include "app/region_sender.h"
#include "app/screen.h"
#include "app/storage_gate.h"
#include "app/window_role.h"
#include "display/monitor_placement.h"
#include "display/page_mode.h"
#include "display/placement_status.h"
#include "persistence/broadcast_channel.h"
#include "platform/dialogs.h"
#include "platform/random.h"
#include "platform/window_ops.h"
#include "render/template_set.h"

namespace plumora::app {

class ParticipantBoard;

struct WindowServices {
  std::string label;
  // Null when the database folder could not be found.
  persistence::SqlService* sql = nullptr;
  persistence::WorkingStore& store;
  platform::Scheduler& scheduler;
  platform::Log& log;
  persistence::BroadcastHub& hub;
  platform::WindowOps& windows;
  platform::Dialogs& dialogs;
  const render::TemplateSet& templates;
  // The operator window's screens; the participant window needs none.
  OperatorScreenTable screens;
  // Hands one message to the window's page.
  std::function<void(const domain::Json&)> sendToPage;
  // The ordinary random source of the operator screens; null: one of the window's own.
  platform::Random* random = nullptr;
  // The cryptographic source of the operator screens; null: the operating system's.
  platform::CryptoRandom* crypto = nullptr;
  // The local backup service of the operator window; null: nothing answers.
  persistence::BackupService* backup = nullptr;
  // The board for the players' phones, shared by both windows; null: none.
  phone::PhoneBoard* phone = nullptr;
};

// One window's interface: its role, its storage gate, what the root shows (loading,
// the screens, the fallback banner, the error guard) and the screens of its role.
// It renders regions to the page after every change and takes the page's intents:
// its own root actions first, then the screen shown. The operator window's screens
// come from the screen table, looked up by their in-window path.
class WindowRuntime {
 public:
  explicit WindowRuntime(WindowServices services);
  ~WindowRuntime();
  WindowRuntime(const WindowRuntime&) = delete;
  WindowRuntime& operator=(const WindowRuntime&) = delete;

  // The page (re)loaded and runs at `address`: it holds nothing of ours yet.
  void pageReady(std::string_view address);
  // A click, input or key of the page.
  void intent(std::string_view action, const domain::Json& args);
  // The operator window was hidden.
  void windowHidden();
  // The window was resized, or entered or left fullscreen.
  void windowStateChanged();
  // Takes the window down: the mirror stops (a writer flushes once more).
  void shutdown(std::function<void()> stopped);

  WindowRole role() const { return role_; }
  StorageState storageState() const { return gate_.state(); }
  OperatorScreen operatorScreen() const { return screen_; }
  const std::optional<display::PageMode>& mode() const { return mode_; }
  const std::optional<std::string>& guardError() const { return guardError_; }
  ParticipantBoard* participantBoard() { return board_.get(); }
  // The operator window's present screen, once storage is ready.
  Screen* operatorScreenShown() { return operatorScreen_.get(); }

 private:
  void storageChanged(StorageState state);
  void startPlacement();
  void placementChanged(const display::PlacementStatus& status);
  void openScreens();
  void openOperatorScreen();
  void navigate(std::string_view path);
  void render();
  std::vector<Region> regions() const;
  std::vector<Region> operatorRegions() const;
  void guard(const std::string& error, std::string_view where);

  WindowServices services_;
  const WindowRole role_;
  StorageGate gate_;
  platform::DefaultRandom ownRandom_;
  platform::OsCryptoRandom ownCrypto_;
  std::unique_ptr<ParticipantBoard> board_;
  std::unique_ptr<Screen> operatorScreen_;
  // The operator window's monitor placement of the participant window: none before
  // the store is open, nor when it could not start.
  std::unique_ptr<display::MonitorPlacement> placement_;
  display::PlacementStatus placementStatus_;
  bool placementStarted_ = false;
  OperatorScreen screen_ = OperatorScreen::Operations;
  std::optional<display::PageMode> mode_;
  std::optional<std::string> guardError_;
  RegionSender sender_;
  bool pageConnected_ = false;
};

}  // namespace plumora::app
