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

WindowRuntime::WindowRuntime(WindowServices services)
    : services_(std::move(services)),
      role_(roleForLabel(services_.label)),
      gate_(mirrorRoleFor(role_), gateServices(services_, role_),
            [this](StorageState state) { storageChanged(state); }) {}

WindowRuntime::~WindowRuntime() = default;

void WindowRuntime::pageReady(std::string_view address) {
  pageConnected_ = true;
  guardError_.reset();
  sender_.forget();
  // A reloaded page opens the board anew, and the board reads the store when it opens.
  board_.reset();
  if (gate_.state() != StorageState::Loading) openScreens();
  render();
  // The mode is taken once the first picture is on its way.
  mode_ = display::detectMode(address);
}

void WindowRuntime::intent(std::string_view action, const domain::Json& args) {
  if (guardError_) return;
  try {
    if (action == "navigate") {
      navigate(textArg(args, "path").value_or(""));
    } else if (action == "place-participant-window") {
      // The monitor placement arrives with its controller; until then the button
      // has nothing to place.
    } else if (board_) {
      board_->handle(action, args);
    }
  } catch (const std::exception& error) {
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
}

void WindowRuntime::shutdown(std::function<void()> stopped) {
  board_.reset();
  gate_.stop(std::move(stopped));
}

void WindowRuntime::storageChanged(StorageState) {
  openScreens();
  render();
}

void WindowRuntime::openScreens() {
  if (role_ != WindowRole::Participant || board_) return;
  board_ = std::make_unique<ParticipantBoard>(
      ParticipantBoardServices{services_.store, services_.scheduler, services_.hub,
                               services_.windows, services_.label},
      [this] { render(); });
}

void WindowRuntime::navigate(std::string_view path) {
  if (role_ != WindowRole::Operator) return;
  if (path == "/display") {
    openParticipantWindow(services_.windows);
  } else if (path == "/simulation") {
    screen_ = OperatorScreen::Simulation;
  } else if (path == "/statistics") {
    screen_ = OperatorScreen::Statistics;
  } else if (path == "/") {
    screen_ = OperatorScreen::Operations;
  }
}

void WindowRuntime::render() {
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
    all = {{"root", "", services_.templates.render("root_guard", {{"message", *guardError_}})}};
  }
  if (auto message = sender_.changes(all)) services_.sendToPage(*message);
}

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
  // Until the operator screens exist, every screen of the selector waits on the
  // loading screen that shows while there are no court settings.
  return {{"root", "", services_.templates.render("root_operator", frame)},
          {"operator-strip", "root",
           services_.templates.render("operator_strip", presentPlacementStrip(placement_))},
          {"operator-main", "root",
           services_.templates.render("operator_loading", domain::Json::object())}};
}

void WindowRuntime::guard(const std::string& error, std::string_view where) {
  services_.log.write("PLUMORA render failed: " + error + " (" + std::string(where) + ")");
  guardError_ = error;
  board_.reset();
}

}  // namespace plumora::app
