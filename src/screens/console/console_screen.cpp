/*
 * Assembles the operator window from parts that share one ConsoleContext over one session, chooses
 * which body regions show, and routes each intent to the first part that takes it. The session is
 * loaded and the setup form filled when the screen is built. Regions come in a fixed order: root,
 * body, the fixed dialogs, then the frame's overlays.
 */
#include "screens/console/console_screen.h"

#include "app/operations_backup.h"

namespace plumora::screens {

// Members are built in declaration order, so services_ is ready before session_ reads it, and
// context_ before the parts that hold it.
ConsoleScreen::ConsoleScreen(const ScreenServices& services)
    : services_(services),
      session_(app::SessionServices{services_.store, services_.scheduler, services_.random,
                                    services_.hub, services_.log, services_.backup}),
      context_(services_, session_),
      frame_(context_),
      setup_(context_),
      roster_(context_),
      operations_(context_),
      raffle_(context_) {
  session_.setRenderRequest([this] {
    // handlingIntent_ is true only inside handle, so only changes arising outside it ask for a
    // render here.
    if (!handlingIntent_ && services_.changed) services_.changed();
  });
  session_.load();
  setup_.fillFromStored();
  frame_.askFullscreen();
}

// The callback captures this, so it is cleared before the members, the session among them, are
// destroyed.
ConsoleScreen::~ConsoleScreen() { session_.setRenderRequest({}); }

bool ConsoleScreen::frameShown() const {
  return session_.loadingDone() && !session_.setupOpen() &&
         session_.state().courtSettings.has_value();
}

std::vector<app::Region> ConsoleScreen::bodyRegions(const render::TemplateSet& templates) {
  // Once loading is done, setup takes over the body; the loading screen also stays while loaded
  // but without court settings.
  if (session_.loadingDone() && session_.setupOpen()) return setup_.regions(templates);
  if (!frameShown()) {
    return {{"console-body", "operator-main",
             templates.render("operator_loading", domain::Json::object())}};
  }
  auto regions = frame_.regions(templates);
  auto view = session_.view() == app::OperatorView::Players
                  ? roster_.regions(templates)
                  : operations_.regions(templates, session_.view() == app::OperatorView::Manual);
  regions.insert(regions.end(), std::make_move_iterator(view.begin()),
                 std::make_move_iterator(view.end()));
  return regions;
}

std::vector<app::Region> ConsoleScreen::regions(const render::TemplateSet& templates) {
  phone_.follow();
  std::vector<app::Region> all = {
      {"operator-main", "root", templates.render("console_main", domain::Json::object())}};
  for (auto& region : bodyRegions(templates)) all.push_back(std::move(region));
  all.push_back(setup_.promptRegion(templates));
  all.push_back(setup_.backupRegion(templates));
  all.push_back(roster_.checkInRegion(templates));
  all.push_back(operations_.inboxRegion(templates, frameShown()));
  all.push_back(operations_.dialogRegion(templates));
  all.push_back(raffle_.region(templates));
  const bool alertShown = shownBoardDialogs(operations_.pendingDialogs()).operationAlert;
  for (auto& region : frame_.overlayRegions(templates, alertShown)) {
    all.push_back(std::move(region));
  }
  return all;
}

bool ConsoleScreen::handle(std::string_view action, const domain::Json& args) {
  if (!session_.loadingDone()) return false;
  handlingIntent_ = true;
  // Clears the flag on every return path below.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{handlingIntent_};
  // The raffle is modal and closes by its own button only.
  if (raffle_.isOpen()) return action == "escape" || raffle_.handle(action, args);
  if (action == "escape") {
    // The restore dialog waits for one of its two buttons.
    if (session_.backup().candidate()) return true;
    // The first of operations, frame and roster with something to close takes the escape; it
    // counts as handled either way.
    if (!operations_.escape() && !frame_.escape()) roster_.escape();
    return true;
  }
  // Setup and frame intents are tried even while the frame is hidden; the raffle, overlays and
  // views only while it shows.
  if (setup_.handle(action, args) || frame_.handle(action, args)) return true;
  if (frameShown() && raffle_.handle(action, args)) return true;
  if (!frameShown()) return false;
  if (operations_.handleOverlay(action, args)) return true;
  if (session_.view() == app::OperatorView::Players) return roster_.handle(action, args);
  return operations_.handle(action, args);
}

void ConsoleScreen::windowStateChanged() { frame_.askFullscreen(); }

std::vector<domain::Json> ConsoleScreen::takePageCommands() { return context_.takePageCommands(); }

}  // namespace plumora::screens
