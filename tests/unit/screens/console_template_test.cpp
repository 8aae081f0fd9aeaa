// Every action the console's markup carries has a row in an intents table, and every
// row is reachable from some markup.
#include <set>

#include "app/queue_commands.h"
#include "blocked_evening.h"
#include "console_fixture.h"
#include "screens/direct_editor/editor_intents.h"
#include "screens/frame/frame_intents.h"
#include "screens/operations/operations_intents.h"
#include "screens/raffle/raffle_intents.h"
#include "screens/roster/roster_intents.h"
#include "screens/setup/setup_intents.h"

namespace plumora::screens {
namespace {

using testing::ConsoleHarness;
namespace keys = persistence::keys;
using domain::Json;

// Collects every action name from the seven intents tables; a name found in more than one table
// counts once.
std::set<std::string> tableActions() {
  std::set<std::string> actions;
  for (const auto& row : setupIntents()) actions.emplace(row.action);
  for (const auto& row : frameIntents()) actions.emplace(row.action);
  for (const auto& row : rosterIntents()) actions.emplace(row.action);
  for (const auto& row : operationsIntents()) actions.emplace(row.action);
  for (const auto& row : overlayIntents()) actions.emplace(row.action);
  for (const auto& row : editorIntents()) actions.emplace(row.action);
  for (const auto& row : raffleIntents()) actions.emplace(row.action);
  return actions;
}

// Reads focus, blur and press names as well as actions and inputs, since each of them must match a
// row in some table.
void collectHtml(const std::string& html, std::set<std::string>& actions) {
  for (const auto& element : testing::elementsOf(html)) {
    for (const char* attribute :
         {"data-action", "data-input", "data-focus", "data-blur", "data-press"}) {
      if (element.has(attribute)) actions.insert(element.attr(attribute));
    }
  }
}

// Scans every region the console renders in its current state.
void collect(ConsoleHarness& console, std::set<std::string>& actions) {
  for (const auto& [id, html] : console.render()) collectHtml(html, actions);
}

// The phone board's control, off and on with its QR code shown (the harness runs
// without a network server).
void collectPhoneControl(std::set<std::string>& actions) {
  const auto& templates = render::builtInTemplates();
  for (const bool on : {false, true}) {
    collectHtml(templates.render("sidebar_phone", Json{{"available", true},
                                                       {"on", on},
                                                       {"qrShown", true},
                                                       {"urls", Json::array({"http://x/"})}}),
                actions);
  }
}

// Renders the console in every state that brings markup of its own.
std::set<std::string> markupActions() {
  std::set<std::string> actions;
  {
    // A store with no evening opens the setup wizard. Its first step, its next step and custom
    // numbering each bring markup of their own.
    ConsoleHarness wizard;
    wizard.open();
    collect(wizard, actions);
    wizard.act("setup-next");
    collect(wizard, actions);
    wizard.act("setup-numbering", {{"mode", "custom"}});
    collect(wizard, actions);
  }
  {
    ConsoleHarness blocked;
    testing::storeBlockedEvening(blocked);
    blocked.open();
    // The inbox is opened before promoting, so one render holds both the resolution prompt and the
    // open inbox.
    blocked.act("inbox-toggle");
    blocked.act("promote-next-game", {{"court", "1"}});
    collect(blocked, actions);  // the resolution prompt and the open inbox
    blocked.act("resolution-review", {{"court", "1"}});
    // The review's recommendation finishes only when the scheduler runs the work that is due.
    blocked.scheduler.advance(0);
    collect(blocked, actions);  // the replacement review
    blocked.act("review-close");
    blocked.act("edit-waiting-game", {{"court", "1"}, {"index", "1"}});
    blocked.act("editor-save-edit");
    collect(blocked, actions);  // the save check
    blocked.act("save-check-confirm");
    collect(blocked, actions);  // the save's progress
    // Reordering court 1's queue between the save's steps stops the save and brings up the
    // recovery alert.
    blocked.session().waitingGames().moveWaitingGame(1, 0, 1);
    blocked.scheduler.advance(0);
    collect(blocked, actions);  // the recovery with its retry
  }
  ConsoleHarness evening;
  // The evening started a day before kNow, which is what brings up the previous-evening prompt on
  // open.
  evening.storeEvening({1, 2}, domain::ShuttleMode::Collect,
                       ConsoleHarness::kNow - ConsoleHarness::kDay);
  evening.storeJson(keys::kSavedProfiles, Json::array({domain::toJson(domain::SavedPlayerProfile{
                                              "p1", "Kim", domain::Gender::Man, domain::Grade::A,
                                              ConsoleHarness::kNow, ConsoleHarness::kNow})}));
  auto game = plumora::testing::mixedGame("g", 1, "1");
  // Court 1's game is not awaiting promotion. Court 2's game has a start time a minute after the
  // evening's start, so end-game on court 2 has a game in play to end.
  game.awaitingNextPromotion = false;
  auto inPlay = plumora::testing::mixedGame("g2", 2, "2");
  inPlay.startedAt = ConsoleHarness::kNow - ConsoleHarness::kDay + 60'000;
  // The roster holds participant a and the four players of court 1's game.
  Json roster = Json::array({domain::toJson(plumora::testing::man("a"))});
  for (const auto& player : domain::playersOf(game)) roster.push_back(domain::toJson(player));
  evening.storeJson(keys::kPlayers, roster);
  const domain::CourtQueues queues = {{1, {plumora::testing::mixedGame("q", 1, "2")}},
                                      {2, {plumora::testing::mixedGame("q2", 2, "3")}}};
  evening.storeJson(keys::kCurrentMatch,
                    domain::toJson(domain::MatchBoard{{1, 2}, {game, inPlay}, queues}));
  evening.windows.refuse = true;
  evening.open();
  collect(evening, actions);  // the previous-evening prompt
  evening.act("continue-previous-evening");
  evening.act("toggle-fullscreen");  // refused: the operation alert
  collect(evening, actions);         // operations view with the alert
  evening.act("close-alert");
  evening.act("toggle-court-pin", {{"court", "1"}});
  collect(evening, actions);  // the match board with a pin
  evening.act("open-direct-editor");
  evening.act("editor-search-focus", {{"court", "1"}});
  collect(evening, actions);  // the editor with its results
  evening.act("editor-cancel");
  evening.act("edit-current-game", {{"court", "1"}});
  collect(evening, actions);  // a current-game edit
  evening.act("editor-cancel");
  evening.act("end-game", {{"court", "2"}});
  collect(evening, actions);  // the end-game prompt
  evening.act("escape");
  evening.act("show-view", {{"view", "players"}});
  evening.act("toggle-rule-editor");
  evening.act("roster-name", {{"value", "K"}});
  evening.act("set-status", {{"participant", "a"}, {"value", "resting"}});  // an undo point
  collect(evening, actions);
  evening.act("register");  // the shuttle check-in
  collect(evening, actions);
  evening.act("cancel-check-in");
  evening.act("open-raffle");
  evening.act("raffle-draw");
  // Virtual time moves 2400 ms so the draw's timed steps run and the raffle shows its winner.
  evening.scheduler.advance(2400);
  collect(evening, actions);  // the raffle with a winner
  evening.act("raffle-close");
  evening.act("edit-court-setup");  // the wizard over a running evening
  collect(evening, actions);

  // A one-court evening whose start-up backup check is answered with one backup at revision 3
  // holding the evening's roster.
  ConsoleHarness restoring;
  restoring.storeEvening({1});
  restoring.open();
  // offerBackup must come after open(), because it takes the backup's session key from the open
  // session's court settings.
  restoring.offerBackup(Json{{"version", 1}, {"players", roster}}, 3, ConsoleHarness::kNow);
  collect(restoring, actions);  // the restore dialog
  collectPhoneControl(actions);
  return actions;
}

// A failure names the action that is missing from the other set.
TEST(ConsoleTemplates, EveryActionInTheMarkupHasAHandlerAndEveryHandlerAnElement) {
  const auto inMarkup = markupActions();
  const auto inTables = tableActions();
  for (const auto& action : inMarkup) EXPECT_TRUE(inTables.contains(action)) << action;
  for (const auto& action : inTables) EXPECT_TRUE(inMarkup.contains(action)) << action;
}

TEST(ConsoleTemplates, NamesAreShownAsTextEverywhere) {
  ConsoleHarness console;
  console.storeEvening({1});
  // The name is a markup tag with an inline handler, so it would show up as a raw tag in any
  // region that inserts names without escaping.
  auto hostile = plumora::testing::man("h");
  hostile.name = "<img src=x onerror=alert(1)>";
  console.storeJson(keys::kPlayers, Json::array({domain::toJson(hostile)}));
  console.open();
  console.act("set-status", {{"participant", "h"}, {"value", "left"}});
  // No region may carry the raw tag, and the roster sidebar must show it with its angle brackets
  // written as entities.
  for (const auto& [id, html] : console.render()) {
    EXPECT_FALSE(testing::contains(html, "<img src=x")) << id;
  }
  EXPECT_TRUE(
      testing::contains(console.region("sidebar-roster"), "&lt;img src=x onerror=alert(1)&gt;"));
}

}  // namespace
}  // namespace plumora::screens
