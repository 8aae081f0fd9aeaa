/*
 * Keeps the participant board's display state in step with the store and turns it into regions for
 * its window. The constructor reads the store once, subscribes to the match-display channel so
 * that any message reads it again, starts a periodic tick, listens to the phone board when there
 * is one, and asks whether the window is fullscreen. regions() presents the state at the
 * scheduler's current time, so a tick alone moves elapsed times. handle() routes three actions to
 * highlight, refresh and fullscreen toggling, and each change ends with `changed`. The destructor
 * closes the channel, drops the phone listener and cancels all three timers.
 */
#include "app/participant_board.h"

#include "app/intent_args.h"
#include "app/root_operations.h"

namespace plumora::app {

namespace {

// Pairs of region id and template name. The view part each template gets is its name with the
// participant_ prefix cut off, so participant_main renders view["main"].
constexpr const char* kRegions[][2] = {{"board-top", "participant_top"},
                                       {"board-hero", "participant_hero"},
                                       {"board-main", "participant_main"},
                                       {"board-guide", "participant_guide"},
                                       {"board-foot", "participant_foot"}};

// Each court card is a region of its own, and its elapsed time one inside it: the
// clock's tick and a change on one court send only what changed, not the whole grid.
void appendCourtRegions(const domain::Json& courts, const render::TemplateSet& templates,
                        std::vector<Region>& regions) {
  // Every card gives two regions: the card under board-main, and its elapsed time nested under the
  // card's own id. For example, court 3 gives court-3 and court-3-elapsed. Ids rest on courtNumber
  // alone, so two cards with one number would share an id.
  for (const domain::Json& card : courts) {
    const std::string id = "court-" + std::to_string(card["courtNumber"].get<int>());
    regions.push_back({id, "board-main", templates.render("court_card", card)});
    regions.push_back({id + "-elapsed", id, templates.render("court_elapsed", card)});
  }
}

// The phone board's address and QR code in a corner, while it is on.
domain::Json phoneCorner(const phone::PhoneBoard* board) {
  // A missing phone board and one that is off give the same hidden corner.
  if (board == nullptr || !board->status().on) return {{"shown", false}};
  return {{"shown", true}, {"qr", board->status().qrSvg}};
}

}  // namespace

ParticipantBoard::ParticipantBoard(ParticipantBoardServices services, std::function<void()> changed)
    : services_(std::move(services)), changed_(std::move(changed)) {
  // Read before the channel opens, so the first render has data even if no message ever comes.
  read();
  // Every message means only "read the store again", whatever its type.
  channel_ = services_.hub.open(persistence::kMatchDisplayChannel, [this](const domain::Json&) {
    read();
    changed_();
  });
  // The tick only asks for a render. regions() reads the time itself, so elapsed times move
  // without a new store read.
  clock_ = services_.scheduler.every(kClockPeriodMs, [this] { changed_(); });
  if (services_.phone) phoneListener_ = services_.phone->listen([this] { changed_(); });
  askFullscreen();
}

ParticipantBoard::~ParticipantBoard() {
  channel_->close();
  if (services_.phone) services_.phone->unlisten(phoneListener_);
  // A highlight or refresh that never ran leaves its timer id at 0, and that id is cancelled as
  // well.
  for (const auto timer : {clock_, highlightTimer_, refreshTimer_}) {
    services_.scheduler.cancel(timer);
  }
}

std::vector<Region> ParticipantBoard::regions(const render::TemplateSet& templates) const {
  const domain::Json view =
      display::presentParticipantBoard(state_, status_, services_.scheduler.now());
  std::vector<Region> regions;
  for (const auto& [id, name] : kRegions) {
    const std::string part = std::string(name).substr(std::string("participant_").size());
    regions.push_back({id, "root", templates.render(name, view[part])});
    // Court regions are added only when the main part has a grid. They come right after the main
    // region, so their parent board-main is already in the list.
    if (part == "main" && view[part].contains("grid")) {
      appendCourtRegions(view[part]["grid"]["courts"], templates, regions);
    }
  }
  // The phone region is always present; only its shown flag and QR change.
  regions.push_back(
      {"board-phone", "root", templates.render("participant_phone", phoneCorner(services_.phone))});
  return regions;
}

// Returns true for each of its three actions, even when highlight-court has no readable court and
// nothing happens. Returns false for every other action.
bool ParticipantBoard::handle(std::string_view action, const domain::Json& args) {
  if (action == "highlight-court") {
    const auto court = intArg(args, "court");
    if (court) highlight(*court);
    return true;
  }
  if (action == "refresh-courts") {
    refresh();
    return true;
  }
  if (action == "toggle-fullscreen") {
    toggleFullscreen();
    return true;
  }
  return false;
}

void ParticipantBoard::windowStateChanged() {
  askFullscreen();
  changed_();
}

void ParticipantBoard::read() {
  state_ = display::readDisplayState(services_.store);
  status_.lastReflected = services_.scheduler.now();
}

void ParticipantBoard::highlight(int court) {
  status_.highlightedCourt = court;
  // A new highlight cancels the pending clear, so the latest court stays lit for a full
  // kHighlightMs after the last press.
  services_.scheduler.cancel(highlightTimer_);
  highlightTimer_ = services_.scheduler.after(kHighlightMs, [this] {
    status_.highlightedCourt.reset();
    changed_();
  });
  changed_();
}

void ParticipantBoard::refresh() {
  // While the refreshing flag is set, further presses do nothing. The store is read once, and the
  // flag clears after kRefreshingMs.
  if (status_.refreshing) return;
  status_.refreshing = true;
  read();
  refreshTimer_ = services_.scheduler.after(kRefreshingMs, [this] {
    status_.refreshing = false;
    changed_();
  });
  changed_();
}

void ParticipantBoard::toggleFullscreen() {
  // A refused request is ignored: the button keeps its last state.
  if (const auto now = toggleOwnFullscreen(services_.windows, services_.label)) {
    status_.fullscreen = *now;
    changed_();
  }
}

void ParticipantBoard::askFullscreen() {
  // With no answer, the last known fullscreen state stays.
  if (const auto now = isOwnFullscreen(services_.windows, services_.label))
    status_.fullscreen = *now;
}

}  // namespace plumora::app
