#include "screens/operations/operations_screen.h"

#include <algorithm>

#include "app/matching_commands.h"
#include "screens/operations/board_scroll.h"
#include "screens/operations/court_card_view.h"
#include "screens/operations/court_queue_view.h"
#include "screens/operations/dashboard_view.h"
#include "screens/operations/match_board_view.h"
#include "screens/operations/operations_intents.h"

namespace plumora::screens {
namespace {

using domain::Json;

bool contains(const std::vector<int>& numbers, int number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

const std::vector<domain::CourtMatch>& queueOf(const app::EveningState& state, int courtNumber) {
  static const std::vector<domain::CourtMatch> kNone;
  const auto found = state.queues.find(courtNumber);
  return found == state.queues.end() ? kNone : found->second;
}

}  // namespace

OperationsScreen::OperationsScreen(ConsoleContext& context) : context_(context), editor_(context) {
  auto& session = context_.session;
  session.matching().setBoardScreenHooks(app::BoardScreenHooks{
      [this] { editor_.close(); }, [this] { editor_.close(); }, [this] { scrollToBoard(); }});
  session.addBoardDialogCloser([this] { editor_.close(); });
  context_.board.openDirectEditor = [this] { editor_.openNewGames(); };
  context_.board.closeDirectEditor = [this] { editor_.close(); };
}

OperationsScreen::~OperationsScreen() {
  context_.services.scheduler.cancel(highlightTimer_);
  context_.session.matching().setBoardScreenHooks({});
  context_.board = {};
}

BoardScreenInputs OperationsScreen::inputs() {
  auto& session = context_.session;
  BoardScreenInputs inputs;
  inputs.matching = session.matchingState();
  inputs.available = app::matchingAvailability(session.state(), inputs.matching.busy);
  inputs.highlightedCourt = highlighted_;
  inputs.editorOpen = editor_.ui().open();
  return inputs;
}

std::vector<app::Region> OperationsScreen::dashboardRegions(const render::TemplateSet& templates,
                                                            const BoardScreenInputs& inputs) {
  const auto& session = context_.session;
  const auto& state = session.state();
  const EveningDerived& derived = context_.derived();
  return {
      {"operations-dashboard", "frame-view",
       templates.render("operations_dashboard", presentDashboard(state, derived, inputs))},
      {"operations-overview", "frame-view",
       templates.render("operations_overview", presentCourtOverview(state))},
      {"operations-attention", "frame-view",
       templates.render("operations_attention", presentAttention(derived))},
      {"operations-notice", "frame-view",
       templates.render("operations_notice",
                        {{"notice", presentActionNotice(session.actionNotice())}})},
  };
}

std::vector<app::Region> OperationsScreen::boardRegions(const render::TemplateSet& templates,
                                                        const BoardScreenInputs& inputs) {
  const auto& session = context_.session;
  const auto& state = session.state();
  const EveningDerived& derived = context_.derived();
  std::vector<app::Region> regions = {
      {"board-head", "frame-view",
       templates.render("board_head", presentBoardHeader(state, inputs))},
      {"board-pins", "frame-view",
       templates.render("board_pins", {{"guide", presentPinGuide(state, inputs)}})},
  };
  for (auto& region : editor_.regions(templates)) regions.push_back(std::move(region));
  regions.push_back({"board-courts", "frame-view",
                     templates.render("board_courts", {{"row", presentCourtRow(state)}})});
  for (const auto& game : currentGamesOf(state)) {
    const CourtCardContext card{contains(state.lockedCourtNumbers, game.courtNumber),
                                highlighted_ == game.courtNumber, session.clock()};
    Json view = {
        {"card", presentBoardCourtCard(game, state.lockedPlayerIds, inputs.reservedCourtOf, card)},
        {"queue", presentCourtQueue(game, queueOf(state, game.courtNumber), inputs.matching,
                                    inputs.available.courtWaitingGame)}};
    // The phase block is a region of its own: the clock moves its times alone.
    const Json phase = std::move(view["card"]["phase"]);
    const std::string court = std::to_string(game.courtNumber);
    regions.push_back({"board-court-" + court, "board-courts", templates.render("board_court", view)});
    regions.push_back({"board-phase-" + court, "board-court-" + court,
                       templates.render("board_phase", phase)});
  }
  regions.push_back(
      {"board-summary", "frame-view",
       templates.render("board_summary", {{"summary", presentMatchSummary(state, derived)}})});
  return regions;
}

std::vector<app::Region> OperationsScreen::regions(const render::TemplateSet& templates,
                                                   bool manual) {
  const BoardScreenInputs now = inputs();
  const bool boardShown = matchBoardShown(context_.session.state(), now.editorOpen);
  const Json frame = {{"dashboard", !manual}, {"board", boardShown}};
  std::vector<app::Region> regions = {
      {"frame-view", "console-body", templates.render("operations_view", frame)}};
  if (!manual) {
    for (auto& region : dashboardRegions(templates, now)) regions.push_back(std::move(region));
  }
  if (boardShown) {
    for (auto& region : boardRegions(templates, now)) regions.push_back(std::move(region));
  }
  return regions;
}

std::optional<int> OperationsScreen::endGamePromptCourt() const { return std::nullopt; }

PendingBoardDialogs OperationsScreen::pendingDialogs() const {
  PendingBoardDialogs pending;
  pending.endGamePrompt = endGamePromptCourt().has_value();
  pending.operationAlert = context_.session.alert().has_value();
  return pending;
}

app::Region OperationsScreen::dialogRegion(const render::TemplateSet& templates) {
  const PendingBoardDialogs shown = shownBoardDialogs(pendingDialogs());
  Json view = {{"endGame", nullptr}};
  if (shown.endGamePrompt) view["endGame"] = presentEndGamePrompt(*endGamePromptCourt());
  return {"board-dialog", "operator-main", templates.render("board_dialog", view)};
}

bool OperationsScreen::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(operationsIntents(), *this, action, args) || editor_.handle(action, args);
}

bool OperationsScreen::escape() { return false; }

void OperationsScreen::pressCourt(int courtNumber) {
  const auto& state = context_.session.state();
  if (!app::currentGameOn(state, courtNumber)) return;
  highlighted_ = courtNumber;
  auto& scheduler = context_.services.scheduler;
  scheduler.cancel(highlightTimer_);
  highlightTimer_ = scheduler.after(kHighlightMs, [this] {
    highlightTimer_ = 0;
    highlighted_.reset();
    if (context_.services.changed) context_.services.changed();
  });
}

void OperationsScreen::scrollToBoard() {
  context_.scrollIntoView(kMatchBoardSelector);
  if (context_.services.changed) context_.services.changed();
}

}  // namespace plumora::screens
