/*
 * Renders the operations and manual views as a list of regions and routes their actions. The
 * constructor installs hooks in the session so that matching, waiting-game and editing commands
 * can close the editor, show slots or scroll to the board; the destructor clears most of them
 * again. Each render takes one BoardScreenInputs snapshot and hands it to the dashboard and board
 * presenters, and each court card gets a nested phase region. Dialogs are picked from the
 * session's pending prompts through shownBoardDialogs. Escape answers the first shown one in a
 * fixed order.
 */
#include "screens/operations/operations_screen.h"

#include <algorithm>

#include "app/board_upkeep.h"
#include "app/court_commands.h"
#include "app/matching_commands.h"
#include "app/queue_commands.h"
#include "app/queue_resolution.h"
#include "app/safe_editing.h"
#include "screens/operations/board_scroll.h"
#include "screens/operations/court_card_view.h"
#include "screens/operations/court_queue_view.h"
#include "screens/operations/dashboard_view.h"
#include "screens/operations/inbox_view.h"
#include "screens/operations/match_board_view.h"
#include "screens/operations/operations_intents.h"
#include "screens/operations/resolution_dialogs.h"
#include "screens/operations/save_dialogs.h"

namespace plumora::screens {
namespace {

using domain::Json;

bool contains(const std::vector<int>& numbers, int number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// A court with no facts in the derived board gets a default CourtFacts. It is returned as a
// reference to a function-local static, so the reference stays valid after the call.
const board::CourtFacts& factsOf(const board::BoardFacts& board, int courtNumber) {
  static const board::CourtFacts kNone;
  const auto found = std::find_if(board.courts.begin(), board.courts.end(), [&](const auto& court) {
    return court.courtNumber == courtNumber;
  });
  return found == board.courts.end() ? kNone : *found;
}

// A court with no entry in the queues reads as an empty list, again through a static so the
// returned reference stays valid.
const std::vector<domain::CourtMatch>& queueOf(const app::EveningState& state, int courtNumber) {
  static const std::vector<domain::CourtMatch> kNone;
  const auto found = state.queues.find(courtNumber);
  return found == state.queues.end() ? kNone : found->second;
}

}  // namespace

OperationsScreen::OperationsScreen(ConsoleContext& context) : context_(context), editor_(context) {
  auto& session = context_.session;
  // The first two matching hooks both close the editor, and the third scrolls to the board. They
  // capture this, which is why the destructor resets them.
  session.matching().setBoardScreenHooks(app::BoardScreenHooks{
      [this] { editor_.close(); }, [this] { editor_.close(); }, [this] { scrollToBoard(); }});
  // Closing the board dialogs also closes the editor.
  session.addBoardDialogCloser([this] { editor_.close(); });
  session.waitingGames().setEditorClosed([this] { editor_.close(); });
  session.edits().setEditorHooks(app::EditorHooks{
      [this] { editor_.close(); },
      [this](int court, const matching::SlotIds& slots) { editor_.showSlots(court, slots); }});
  // Editing a waiting game holds the upkeep back, so the game stays where it is.
  session.upkeep().addPause(
      [this] { return editor_.ui().open() && editor_.ui().mode == EditorMode::WaitingEdit; });
  // Every editor close reruns the upkeep. Together with the pause above, this lets upkeep catch up
  // as soon as a waiting edit ends.
  editor_.setClosedHook([this] { context_.session.upkeep().afterChange(); });
  // The board context's direct-editor callback opens this screen's editor for new games.
  context_.board.openDirectEditor = [this] { editor_.openNewGames(); };
}

OperationsScreen::~OperationsScreen() {
  // The pending highlight timer is cancelled first, because its callback captures this.
  context_.services.scheduler.cancel(highlightTimer_);
  context_.session.matching().setBoardScreenHooks({});
  context_.session.waitingGames().setEditorClosed({});
  context_.session.edits().setEditorHooks({});
  // Resetting the board context drops the openDirectEditor callback, which also captured this.
  context_.board = {};
}

// Takes one snapshot of the matching state, availability, startable and reserved courts and editor
// state. Every region in a render uses the same snapshot, so they agree.
BoardScreenInputs OperationsScreen::inputs() {
  auto& session = context_.session;
  BoardScreenInputs inputs;
  inputs.matching = session.matchingState();
  // Availability depends on the busy flag, so it must be computed after inputs.matching is filled.
  inputs.available = app::matchingAvailability(session.state(), inputs.matching.busy);
  const auto& board = context_.derived().board;
  inputs.startableCourts = board.startableCourts;
  inputs.reservedCourtOf = board.reservedCourtOf;
  inputs.editorOpen = editor_.ui().open();
  return inputs;
}

std::vector<app::Region> OperationsScreen::dashboardRegions(const render::TemplateSet& templates,
                                                            const BoardScreenInputs& inputs) {
  const auto& session = context_.session;
  const auto& state = session.state();
  const EveningDerived& derived = context_.derived();
  // The second field of each region names the region it sits in. All four dashboard regions hang
  // under frame-view.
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
  // The editor's regions go between the pins and the court row, which keeps them in screen order.
  for (auto& region : editor_.regions(templates)) regions.push_back(std::move(region));
  regions.push_back({"board-courts", "frame-view",
                     templates.render("board_courts", {{"row", presentCourtRow(state)}})});
  // One card region per current game. It combines the card with that court's queue, facts and
  // waiting-game availability.
  for (const auto& game : currentGamesOf(state)) {
    // The card context holds three things: whether the court is locked, whether it is the
    // highlighted court, and the session clock.
    const CourtCardContext card{contains(state.lockedCourtNumbers, game.courtNumber),
                                highlighted_ == game.courtNumber, session.clock()};
    Json view = {
        {"card", presentBoardCourtCard(game, state.lockedPlayerIds, inputs.reservedCourtOf, card)},
        {"queue", presentCourtQueue(game.courtNumber, queueOf(state, game.courtNumber),
                                    factsOf(derived.board, game.courtNumber), inputs.matching,
                                    inputs.available.courtWaitingGame)}};
    // The phase block is a region of its own: the clock moves its times alone.
    const Json phase = std::move(view["card"]["phase"]);
    const std::string court = std::to_string(game.courtNumber);
    // Court 3, for example, gives board-court-3 under board-courts, and board-phase-3 nested
    // inside board-court-3.
    regions.push_back(
        {"board-court-" + court, "board-courts", templates.render("board_court", view)});
    regions.push_back(
        {"board-phase-" + court, "board-court-" + court, templates.render("board_phase", phase)});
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
  // The manual view hides the dashboard. The board flag comes from matchBoardShown with the editor
  // state in the snapshot.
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

// Yields the court of the open end-game prompt, or nullopt when no prompt is open.
std::optional<int> OperationsScreen::endGamePromptCourt() const {
  const auto& prompt = context_.session.courts().endGamePrompt();
  if (!prompt) return std::nullopt;
  return prompt->courtNumber;
}

// Collects which dialogs have something pending. shownBoardDialogs then decides which of them
// actually show.
PendingBoardDialogs OperationsScreen::pendingDialogs() const {
  const auto& session = context_.session;
  const auto& resolution = session.resolution();
  const auto& edits = session.edits();
  PendingBoardDialogs pending;
  pending.endGamePrompt = endGamePromptCourt().has_value();
  pending.queueResolution = resolution.prompt().has_value();
  pending.replacementReview = resolution.review().has_value();
  pending.reviewIsNewer = resolution.reviewIsNewer();
  pending.saveCheck = edits.saveCheck().has_value();
  pending.saveProgress = edits.progress().has_value();
  pending.recoveryAlert = edits.recovery().has_value();
  pending.operationAlert = session.alert().has_value();
  return pending;
}

app::Region OperationsScreen::dialogRegion(const render::TemplateSet& templates) {
  const auto& session = context_.session;
  const PendingBoardDialogs shown = shownBoardDialogs(pendingDialogs());
  Json view = Json::object();
  // Each dereference relies on its shown flag having come from the matching has_value check in
  // pendingDialogs.
  if (shown.endGamePrompt) view["endGame"] = presentEndGamePrompt(*endGamePromptCourt());
  if (shown.queueResolution) {
    view["resolution"] = presentQueueResolution(*session.resolution().prompt(), session.state());
  }
  if (shown.replacementReview) {
    view["review"] = presentReplacementReview(*session.resolution().review(), session.state(),
                                              context_.derived());
  }
  if (shown.saveCheck)
    view["saveCheck"] = presentSaveCheck(*session.edits().saveCheck(), session.state());
  if (shown.recoveryAlert) view["recovery"] = presentRecoveryAlert(*session.edits().recovery());
  if (shown.saveProgress) view["progress"] = presentSaveProgress(*session.edits().progress());
  return {"board-dialog", "operator-main", templates.render("board_dialog", view)};
}

app::Region OperationsScreen::inboxRegion(const render::TemplateSet& templates, bool frameShown) {
  Json inbox = nullptr;
  // When the frame is not shown, the inbox stays null, which also resets the open flag below.
  if (frameShown)
    inbox = presentAdjustmentInbox(context_.session.state(), context_.derived(), inboxOpen_);
  // An inbox emptied while open starts closed when a game needs it again.
  if (inbox.is_null()) inboxOpen_ = false;
  return {"board-inbox", "operator-main", templates.render("board_inbox", {{"inbox", inbox}})};
}

bool OperationsScreen::handleOverlay(std::string_view action, const domain::Json& args) {
  return dispatchIntent(overlayIntents(), *this, action, args);
}

// The board table is tried first, then the editor. Short-circuiting stops at the first one that
// takes the action.
bool OperationsScreen::handle(std::string_view action, const domain::Json& args) {
  return dispatchIntent(operationsIntents(), *this, action, args) || editor_.handle(action, args);
}

// The checks run in order: end-game prompt, queue resolution, review, save check, recovery. A
// shown save progress swallows the key with no action. With none of these shown, false hands the
// key back to the caller.
bool OperationsScreen::escape() {
  const PendingBoardDialogs shown = shownBoardDialogs(pendingDialogs());
  auto& session = context_.session;
  if (shown.endGamePrompt) {
    answerEndGamePrompt(app::EndGameAnswer::EndOnly);
  } else if (shown.queueResolution) {
    session.resolution().keep();  // nothing while the replacements are worked out
  } else if (shown.replacementReview) {
    session.resolution().closeReview();
  } else if (shown.saveCheck) {
    session.edits().continueEditing();
  } else if (shown.recoveryAlert) {
    session.edits().leaveRecovery();
  } else if (!shown.saveProgress) {
    return false;
  }
  // A dialog showed: the key was its answer, not the alert's behind it.
  return true;
}

void OperationsScreen::answerEndGamePrompt(app::EndGameAnswer answer) {
  const auto court = endGamePromptCourt();
  // With no prompt open, the answer is dropped and the focus stays where it is.
  if (!court) return;
  context_.session.courts().answerEndGamePrompt(answer);
  // The keyboard goes on where the answer leaves the court: its start button once a
  // game is READY there, else its promote button.
  const std::string number = std::to_string(*court);
  // The game is looked up after answering, so focus follows the state the answer produced. For
  // example, a Promote that leaves a Ready game on court 2 focuses court 2's start-game button.
  const auto* game = app::currentGameOn(context_.session.state(), *court);
  const bool ready = game && domain::courtPhase(*game) == domain::CourtPhase::Ready;
  context_.focus(std::string("[data-action=\"") + (ready ? "start-game" : "promote-next-game") +
                 "\"][data-court=\"" + number + "\"]");
}

void OperationsScreen::pressCourt(int courtNumber) {
  const auto& state = context_.session.state();
  // Only a court with a current game can be highlighted.
  if (!app::currentGameOn(state, courtNumber)) return;
  highlighted_ = courtNumber;
  auto& scheduler = context_.services.scheduler;
  // A repeated press restarts the timer, so the highlight lasts kHighlightMs from the latest
  // press.
  scheduler.cancel(highlightTimer_);
  highlightTimer_ = scheduler.after(kHighlightMs, [this] {
    // The stored id is zeroed once the timer has fired, so it no longer names a live timer.
    highlightTimer_ = 0;
    highlighted_.reset();
    // The changed callback may be unset, so a re-render is requested only when one exists.
    if (context_.services.changed) context_.services.changed();
  });
}

void OperationsScreen::scrollToBoard() {
  context_.scrollIntoView(kMatchBoardSelector);
  // Unlike the scroll-to-board intent, this also asks for a re-render.
  if (context_.services.changed) context_.services.changed();
}

}  // namespace plumora::screens
