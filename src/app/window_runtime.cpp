/*
 * Drives one window. The constructor starts the storage gate, and its first state change opens the
 * screen for the role (the operator screen or the participant board) and, for the operator, the
 * monitor placement. Each page load, intent and state change ends in render(), which sends only
 * the regions that changed since the last send, plus any page commands the operator screen queued.
 * An exception from a screen puts the window into a guard state: the screens are dropped, the root
 * shows the error, and intents are ignored until the page loads again.
 */
#include "app/window_runtime.h"

#include "app/intent_args.h"
#include "app/participant_board.h"
#include "app/root_operations.h"

namespace plumora::app {

namespace {

persistence::MirrorRole mirrorRoleFor(WindowRole role) {
  return role == WindowRole::Participant ? persistence::MirrorRole::Reader
                                         : persistence::MirrorRole::Writer;
}

// Both roles get the hub for flush messages, but only the participant, whose mirror is a reader,
// gets an announce that reposts each reread on the match-display channel.
StorageGate::Services gateServices(WindowServices& services, WindowRole role) {
  StorageGate::Services gate{services.sql, services.store,  services.scheduler,
                             services.log, /*announce=*/{}, &services.hub};
  if (role == WindowRole::Participant) {
    gate.announce = [&hub = services.hub](const domain::Json& message) {
      hub.postOnce(persistence::kMatchDisplayChannel, message);
    };
  }
  return gate;
}

}  // namespace

// Member order matters here: `services_` and `role_` are initialized before `gate_`, which reads
// both.
WindowRuntime::WindowRuntime(WindowServices services)
    : services_(std::move(services)),
      role_(roleForLabel(services_.label)),
      gate_(mirrorRoleFor(role_), gateServices(services_, role_),
            [this](StorageState state) { storageChanged(state); }) {}

WindowRuntime::~WindowRuntime() = default;

void WindowRuntime::pageReady(std::string_view address) {
  pageConnected_ = true;
  guardError_.reset();
  // The sender is told the new page holds nothing, so the next render sends every region again.
  sender_.forget();
  // A reloaded page opens the board anew, and the board reads the store when it opens.
  board_.reset();
  // While storage is Loading, the screens wait for storageChanged. Otherwise the board reset just
  // above is opened again here.
  if (gate_.state() != StorageState::Loading) openScreens();
  render();
  // The mode is taken once the first picture is on its way.
  mode_ = display::detectMode(address);
}

void WindowRuntime::intent(std::string_view action, const domain::Json& args) {
  // Once a guard error is set, every intent is dropped until pageReady clears it.
  if (guardError_) return;
  try {
    if (action == "navigate") {
      navigate(textArg(args, "path").value_or(""));
    } else if (action == "place-participant-window") {
      // A placement that could not start has nothing to place.
      if (placement_) placement_->reconcile(true);
    } else if (board_) {
      board_->handle(action, args);
    } else if (operatorScreen_) {
      operatorScreen_->handle(action, args);
    }
  } catch (const std::exception& error) {
    // A throwing handler drops the screens, and the render below then shows the guard.
    guard(error.what(), action);
  }
  render();
}

void WindowRuntime::windowHidden() {
  // Only the operator window's store is the evening's source; the participant
  // window's copy has nothing to flush.
  if (role_ == WindowRole::Operator) gate_.windowHidden();
}

void WindowRuntime::windowStateChanged() {
  if (board_) board_->windowStateChanged();
  if (operatorScreen_) {
    operatorScreen_->windowStateChanged();
    render();
  }
}

// Placement and screens are dropped first, and `stopped` is handed to the gate, which runs it once
// the mirror has stopped.
void WindowRuntime::shutdown(std::function<void()> stopped) {
  placement_.reset();
  board_.reset();
  operatorScreen_.reset();
  gate_.stop(std::move(stopped));
}

// Ready and Fallback are handled alike, because a fallback window still runs on its working store.
void WindowRuntime::storageChanged(StorageState) {
  openScreens();
  startPlacement();
  render();
}

// The placement remembers in the store where it put the window, so it starts once the
// store holds what the database kept.
void WindowRuntime::startPlacement() {
  // The flag is set even when the start fails, so a failed placement is never retried.
  if (role_ != WindowRole::Operator || placementStarted_) return;
  placementStarted_ = true;
  auto started = display::MonitorPlacement::start(
      {services_.windows, services_.scheduler, services_.store, services_.log, services_.label},
      [this](const display::PlacementStatus& status) { placementChanged(status); });
  if (started.ok()) {
    placement_ = std::move(started).value();
    return;
  }
  services_.log.write("PLUMORA external display initialization failed: " + started.error());
  // The failure is reported as a status so the strip can show it, and `placement_` stays null.
  placementChanged(display::placementStartFailed());
}

void WindowRuntime::placementChanged(const display::PlacementStatus& status) {
  // An equal status is dropped, so repeated reports cause no render.
  if (status == placementStatus_) return;
  placementStatus_ = status;
  render();
}

void WindowRuntime::openScreens() {
  if (role_ == WindowRole::Operator) {
    if (!operatorScreen_) openOperatorScreen();
    return;
  }
  // The board is made once per page load. pageReady resets it, so a reload makes it anew.
  if (board_) return;
  board_ = std::make_unique<ParticipantBoard>(
      ParticipantBoardServices{services_.store, services_.scheduler, services_.hub,
                               services_.windows, services_.label, services_.phone},
      [this] { render(); });
}

// A screen is made anew each time it is chosen: coming back to the operator screen
// reads the evening from the store again, as at start-up.
void WindowRuntime::openOperatorScreen() {
  // Reset first, so a missing entry or a throwing `make` leaves no screen at all.
  operatorScreen_.reset();
  const auto* entry = operatorScreenEntry(services_.screens, screen_);
  if (!entry) return;
  // When the services bring no random or crypto source, the window's own members are used; these
  // live as long as the runtime.
  const ScreenServices screenServices{services_.store,
                                      services_.scheduler,
                                      services_.random ? *services_.random : ownRandom_,
                                      services_.hub,
                                      services_.log,
                                      services_.windows,
                                      services_.dialogs,
                                      services_.label,
                                      [this] { render(); },
                                      services_.crypto ? services_.crypto : &ownCrypto_,
                                      services_.backup,
                                      services_.phone};
  try {
    operatorScreen_ = entry->make(screenServices);
  } catch (const std::exception& error) {
    guard(error.what(), "open");
  }
}

void WindowRuntime::navigate(std::string_view path) {
  // Navigation is ignored in the participant window.
  if (role_ != WindowRole::Operator) return;
  if (path == "/display") {
    // `/display` opens the participant window and keeps the present screen.
    openParticipantWindow(services_.windows);
    return;
  }
  const auto* entry = operatorScreenAt(services_.screens, path);
  // An unknown path, or the screen already shown, changes nothing, so the screen is not read again
  // from the store.
  if (!entry || entry->screen == screen_) return;
  screen_ = entry->screen;
  // While storage is loading, only `screen_` changes, and storageChanged opens that screen later.
  if (gate_.state() != StorageState::Loading) openOperatorScreen();
}

void WindowRuntime::render() {
  // Nothing is sent before the first pageReady.
  if (!pageConnected_) return;
  std::vector<Region> all;
  if (!guardError_) {
    try {
      all = regions();
    } catch (const std::exception& error) {
      guard(error.what(), "render");
    }
  }
  if (guardError_) {
    // The guard replaces every region with a single root that shows the error.
    all = {{"root", "", services_.templates.render("root_guard", {{"message", *guardError_}})}};
  }
  auto message = sender_.changes(all);
  const auto commands = operatorScreen_ && !guardError_ ? operatorScreen_->takePageCommands()
                                                        : std::vector<domain::Json>{};
  // A message is sent only when some region changed or the screen has commands to send.
  if (!commands.empty()) {
    if (!message) message = domain::Json::object();
    (*message)["commands"] = commands;
  }
  if (message) services_.sendToPage(*message);
}

// Outside Loading, storageChanged or pageReady has already opened the board in the participant
// window, and the board dereference below relies on that.
std::vector<Region> WindowRuntime::regions() const {
  const StorageState storage = gate_.state();
  if (storage == StorageState::Loading) {
    return {{"root", "", services_.templates.render("root_loading", domain::Json::object())}};
  }
  const domain::Json frame = {{"fallback", storage == StorageState::Fallback}};
  if (role_ == WindowRole::Operator) return operatorRegions();
  std::vector<Region> all = {{"root", "", services_.templates.render("root_participant", frame)}};
  for (auto& region : board_->regions(services_.templates)) all.push_back(std::move(region));
  return all;
}

std::vector<Region> WindowRuntime::operatorRegions() const {
  const domain::Json frame = {{"fallback", gate_.state() == StorageState::Fallback}};
  // The strip is a child of the root and shows the placement status, including a failed start.
  std::vector<Region> all = {
      {"root", "", services_.templates.render("root_operator", frame)},
      {"operator-strip", "root",
       services_.templates.render("operator_strip",
                                  display::presentPlacementStrip(placementStatus_))}};
  if (operatorScreen_) {
    for (auto& region : operatorScreen_->regions(services_.templates)) {
      all.push_back(std::move(region));
    }
  }
  return all;
}

// The error is kept until the next pageReady, and both screens are dropped so no handler or region
// of theirs runs meanwhile.
void WindowRuntime::guard(const std::string& error, std::string_view where) {
  services_.log.write("PLUMORA render failed: " + error + " (" + std::string(where) + ")");
  guardError_ = error;
  board_.reset();
  operatorScreen_.reset();
}

}  // namespace plumora::app
