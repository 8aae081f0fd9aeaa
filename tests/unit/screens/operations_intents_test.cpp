/*
 * Drives the operations screen end to end through ConsoleHarness. Each test stores an evening,
 * opens the console, replaces roster and board inside session().run, then sends intents with act
 * or click and reads rendered regions, page commands, dialog prompts and session state. The
 * harness scheduler is advanced by hand, so the court highlight, the search blur delay, the
 * deferred scroll, the playing clock and the board upkeep fire at exact moments. The tests cover
 * the direct editor's opening, picking, confirming and closing, the end-game prompt, start-all,
 * stale buttons and the escaping of names.
 */
#include <gtest/gtest.h>

#include "app/region_sender.h"
#include "app/roster_commands.h"
#include "board_fixture.h"
#include "console_fixture.h"
#include "screens/direct_editor/direct_editor_view.h"

namespace plumora::screens {
namespace {

using domain::Json;
using testing::ConsoleHarness;
using testing::contains;
using testing::gameOf;

// Combines the gtest fixture with the console harness, so every test has its own session,
// scheduler, dialogs and render counter.
class OperationsIntentsTest : public ::testing::Test, public ConsoleHarness {
 protected:
  // Men m1..m{men} and women w1..w{women} on `courts` courts, in view `operations`.
  void openBoard(int men, int women, int courts) {
    // Courts are numbered 1 up to courts with no gaps, and the evening is stored before open() so
    // the console opens on it.
    std::vector<int> numbers;
    for (int n = 1; n <= courts; ++n) numbers.push_back(n);
    storeEvening(numbers);
    open();
    auto roster = plumora::testing::menAndWomen(men, women);
    // Everyone joined ten minutes before kNow, and roster and view are replaced in a single run
    // call.
    for (auto& p : roster) p.joinedAt = p.availableSince = kNow - 600'000;
    session().run([&] {
      session().replaceRoster(roster);
      session().setView(app::OperatorView::Operations);
    });
  }

  // The current games and queues, as given.
  void putBoard(std::vector<domain::CourtMatch> games, domain::CourtQueues queues = {}) {
    // try_emplace adds an empty queue for each court that has a game and leaves any queue passed
    // in untouched, so every court on the board has a queue entry.
    for (const auto& game : games) queues.try_emplace(game.courtNumber);
    session().run([&] { session().replaceBoard(std::move(games), std::move(queues)); });
  }

  // Builds the game from the session's current state, so the ids must belong to the roster already
  // loaded.
  domain::CourtMatch game(std::string id, int court, const std::vector<std::string>& ids) {
    return gameOf(session().state(), std::move(id), court, ids);
  }

  OperationsScreen& operations() { return console->operations(); }
  const DirectEditorUi& editor() { return operations().editor().ui(); }
};

TEST_F(OperationsIntentsTest, APressedCourtStaysHighlightedUntilItsTimerRunsOutAfterTheLastPress) {
  openBoard(4, 4, 2);
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"}), game("g2", 2, {"m3", "w3", "m4", "w4"})});
  act("press-court", {{"court", "1"}});
  EXPECT_TRUE(contains(region("board-court-1"), "is-highlighted"));
  // The second press comes 600 ms after the first.
  scheduler.advance(600);
  act("press-court", {{"court", "1"}});
  scheduler.advance(600);
  EXPECT_EQ(operations().highlightedCourt(), 1)
      << "1200 ms after the first press, 600 after the second";
  EXPECT_TRUE(contains(region("board-court-1"), "is-highlighted"));
  const int before = renderRequests;
  // Counted from the second press at 600 ms, the highlight ends at 600 + kHighlightMs; 1200 ms
  // have passed, so kHighlightMs − 600 more lands exactly on that end.
  scheduler.advance(OperationsScreen::kHighlightMs - 600);
  EXPECT_FALSE(operations().highlightedCourt());
  EXPECT_FALSE(contains(region("board-court-1"), "is-highlighted"));
  EXPECT_GT(renderRequests, before) << "the window is asked to draw the card again";
}

TEST_F(OperationsIntentsTest, OpeningTheEditorShowsEveryCourtAndScrollsToTheBoardLater) {
  openBoard(4, 4, 3);
  // A notice is set first so the test can see that opening the editor clears it.
  session().run([&] { session().showNotice("이전 알림"); });
  ASSERT_TRUE(click("operations-dashboard", "open-direct-editor"));
  EXPECT_EQ(session().view(), app::OperatorView::Manual);
  EXPECT_TRUE(editor().open());
  EXPECT_EQ(editor().mode, EditorMode::NewGames);
  EXPECT_EQ(editorCourts(editor()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(session().actionNotice(), "") << "opening clears the notice";
  const auto regions = render();
  EXPECT_TRUE(regions.contains("editor-court-3"));
  EXPECT_FALSE(regions.contains("operations-dashboard")) << "view manual: the board alone";
  EXPECT_TRUE(contains(regions.at("board-editor"), "MANUAL MATCH"));
  auto commands = console->takePageCommands();
  ASSERT_EQ(commands.size(), 1u);
  // Court 1's search box gets focus at once, in the same batch of commands as the opening.
  EXPECT_EQ(commands[0], (Json{{"name", "focus"}, {"selector", "#editor-search-1"}}));
  // The scroll to the board is deferred: nothing at 49 ms, and exactly one scrollIntoView command
  // at 50 ms.
  scheduler.advance(49);
  EXPECT_TRUE(console->takePageCommands().empty());
  scheduler.advance(1);
  commands = console->takePageCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0]["name"], "scrollIntoView");
  EXPECT_EQ(commands[0]["selector"], "#match-board");
  EXPECT_EQ(commands[0]["top"], true);
  EXPECT_EQ(commands[0]["smooth"], true);
}

TEST_F(OperationsIntentsTest, TheRostersDirectMatchButtonOpensTheEditorToo) {
  openBoard(2, 2, 2);
  session().run([&] { session().setView(app::OperatorView::Players); });
  ASSERT_TRUE(click("roster-actions", "open-direct-match"));
  EXPECT_TRUE(editor().open());
  EXPECT_EQ(session().view(), app::OperatorView::Manual);
}

// Only three participants are registered, fewer than the four a game needs, so the editor refuses
// to open and the view stays on operations.
TEST_F(OperationsIntentsTest, TheEditorNeedsFourParticipantsAndCourts) {
  openBoard(2, 1, 2);
  act("open-direct-editor");
  EXPECT_FALSE(editor().open());
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
}

TEST_F(OperationsIntentsTest, PickingFillsTheFirstEmptySlotAndAFullCardSaysSo) {
  openBoard(4, 4, 2);
  act("open-direct-editor");
  act("editor-search-focus", {{"court", "1"}});
  // Each click on a result fills the first empty slot, so four picks land in slots 0 to 3 in pick
  // order.
  for (const char* id : {"m1", "w1", "m2", "w2"}) {
    ASSERT_TRUE(click("editor-court-1", "editor-pick", {{"data-participant", id}})) << id;
  }
  EXPECT_EQ(editor().selection->at(1), (EditorSlots{"m1", "w1", "m2", "w2"}));
  EXPECT_TRUE(contains(region("editor-court-1"), "혼합복식"));
  // A fifth pick on a full card changes nothing and sets a notice asking for a slot to be emptied
  // first.
  act("editor-pick", {{"court", "1"}, {"participant", "m3"}});
  EXPECT_EQ(editor().selection->at(1), (EditorSlots{"m1", "w1", "m2", "w2"}));
  EXPECT_EQ(session().actionNotice(),
            "1번 코트의 네 자리가 모두 찼어요. 바꿀 자리를 먼저 비워 주세요.");
  EXPECT_TRUE(contains(region("board-editor"), "네 자리가 모두 찼어요"));
  // Emptying slot 1 both frees that slot and clears the notice.
  act("editor-slot", {{"court", "1"}, {"slot", "1"}, {"value", ""}});
  EXPECT_EQ(editor().selection->at(1)[1], "");
  EXPECT_EQ(session().actionNotice(), "") << "a changed slot clears the notice";
  // m1 already stands on court 1's card, so the pick for court 2 is refused and court 2 stays
  // empty.
  act("editor-pick", {{"court", "2"}, {"participant", "m1"}});
  EXPECT_EQ(editor().selection->at(2), EditorSlots{}) << "m1 stands on court 1's card";
}

TEST_F(OperationsIntentsTest, ChoosingSomeoneInPlayElsewhereAsksFirst) {
  openBoard(6, 6, 3);
  auto inPlay = game("g2", 2, {"m1", "w1", "m2", "w2"});
  inPlay.startedAt = kNow - 60'000;
  putBoard({domain::freeCourt("e1", 1), inPlay, domain::freeCourt("e3", 3)});
  act("open-direct-editor");
  // The dialog answers no, and the question must carry the player's name, the court in play and
  // the target court.
  dialogs.answer = false;
  act("editor-slot", {{"court", "3"}, {"slot", "0"}, {"value", "m1"}});
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0],
            "선수-m1님은 현재 2번 코트에서 경기 중입니다.\n현재 경기는 그대로 유지하고, 종료 후 "
            "3번 코트 직접 대진에 예약할까요?");
  EXPECT_EQ(editor().selection->at(3)[0], "") << "no leaves the slot as it was";
  dialogs.answer = true;
  // editor-pick asks the same question; with yes the in-play participant is placed.
  act("editor-pick", {{"court", "3"}, {"participant", "m1"}});
  EXPECT_EQ(editor().selection->at(3)[0], "m1");
  // Choosing the same person again for the slot already held asks nothing, so the count stays at
  // two.
  act("editor-slot", {{"court", "3"}, {"slot", "0"}, {"value", "m1"}});
  EXPECT_EQ(dialogs.asked.size(), 2u) << "choosing the same person again asks nothing";
  act("editor-slot", {{"court", "1"}, {"slot", "0"}, {"value", "m3"}});
  EXPECT_EQ(dialogs.asked.size(), 2u) << "someone free is taken without a question";
}

TEST_F(OperationsIntentsTest, SearchResultsStayABriefMomentAfterTheBoxLosesFocus) {
  openBoard(4, 4, 2);
  act("open-direct-editor");
  act("editor-search-focus", {{"court", "2"}});
  EXPECT_TRUE(contains(region("editor-court-2"), "우선 배정 추천"));
  act("editor-search-blur", {{"court", "2"}});
  // Results stay for kBlurDelayMs after the box loses focus, so a press on a result still lands,
  // and they go away one millisecond later.
  scheduler.advance(DirectEditor::kBlurDelayMs - 1);
  EXPECT_TRUE(contains(region("editor-court-2"), "우선 배정 추천"))
      << "a press on a result lands first";
  scheduler.advance(1);
  EXPECT_FALSE(contains(region("editor-court-2"), "우선 배정 추천"));

  // Upper-case W3 finds 선수-w3, so the search ignores case.
  act("editor-search", {{"court", "2"}, {"value", "W3"}});
  const std::string card = region("editor-court-2");
  EXPECT_TRUE(contains(card, "선수-w3"));
  EXPECT_FALSE(contains(card, "우선 배정 추천"))
      << "a typed text lists matches, not recommendations";
}

TEST_F(OperationsIntentsTest, TheEditorKeepsItsPicksUntilSomeoneItHoldsRestsLeavesOrGoes) {
  openBoard(4, 4, 2);
  act("open-direct-editor");
  act("editor-pick", {{"court", "1"}, {"participant", "m1"}});
  act("editor-pick", {{"court", "1"}, {"participant", "w1"}});
  const EditorSlots picked{"m1", "w1", "", ""};
  struct Change {
    const char* what;
    std::string id;
    domain::ParticipantStatus status;
  };
  const Change kept[] = {
      {"someone not picked rests", "w4", domain::ParticipantStatus::Resting},
      {"and comes back", "w4", domain::ParticipantStatus::Available},
      {"someone not picked goes home", "m4", domain::ParticipantStatus::Left},
  };
  for (const auto& change : kept) {
    // The status changes go through app::changeStatus rather than an intent, and the panel is
    // checked after a render.
    app::changeStatus(session(), change.id, change.status);
    render();
    ASSERT_TRUE(editor().open()) << change.what;
    EXPECT_EQ(editor().selection->at(1), picked) << change.what;
  }
  // Registration takes two steps, prepare and finish; the newcomer must show up in the card's
  // lists while the picks stay.
  auto newcomer = std::get<domain::Participant>(
      app::prepareRegistration(session(), {"새참가자", domain::Gender::Man, domain::Grade::B}));
  app::finishRegistration(session(), newcomer, domain::ShuttleStatus::Pending, false);
  render();
  EXPECT_TRUE(editor().open()) << "a newcomer changes no one's pick";
  EXPECT_TRUE(contains(region("editor-court-1"), "새참가자")) << "the lists follow the roster";

  // Someone resting may be picked; the panel stays.
  act("editor-pick", {{"court", "1"}, {"participant", "w4"}});
  render();
  ASSERT_TRUE(editor().open());
  EXPECT_EQ(editor().selection->at(1)[2], "w4");

  const Change closing[] = {
      {"a picked participant rests", "w1", domain::ParticipantStatus::Resting},
      {"a picked participant goes home", "m1", domain::ParticipantStatus::Left},
  };
  for (const auto& change : closing) {
    // Each round reopens the editor and picks the participant on court 2 before changing their
    // status.
    act("open-direct-editor");
    act("editor-pick", {{"court", "2"}, {"participant", change.id}});
    app::changeStatus(session(), change.id, change.status);
    render();
    EXPECT_FALSE(editor().open()) << change.what;
    // The status is set back to Available so the next round starts from the same roster.
    app::changeStatus(session(), change.id, domain::ParticipantStatus::Available);
  }
  act("open-direct-editor");
  act("editor-pick", {{"court", "2"}, {"participant", "m2"}});
  app::removeParticipant(session(), "m2");
  render();
  EXPECT_FALSE(editor().open()) << "a picked participant is removed";

  act("open-direct-editor");
  // Undo closes the panel, and a later cancel still leaves the view on manual.
  session().undoLast();
  EXPECT_FALSE(editor().open()) << "undo closes the panel";
  act("editor-cancel");
  EXPECT_EQ(session().view(), app::OperatorView::Manual) << "cancelling keeps the view";
}

TEST_F(OperationsIntentsTest, EditingTheCurrentGameOpensOnlyOnAReadyCourt) {
  openBoard(4, 4, 2);
  auto inPlay = game("g2", 2, {"m3", "w3", "m4", "w4"});
  inPlay.startedAt = kNow - 60'000;
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"}), inPlay});
  // Court 2's game has started, so a press to edit it is ignored; only court 1's ready game opens
  // the editor, in current-edit mode, while the view stays on operations.
  act("edit-current-game", {{"court", "2"}});
  EXPECT_FALSE(editor().open()) << "a stale press on a court in play";
  ASSERT_TRUE(click("board-phase-1", "edit-current-game"));
  EXPECT_EQ(editor().mode, EditorMode::CurrentEdit);
  EXPECT_EQ(editor().selection->at(1), (EditorSlots{"m1", "w1", "m2", "w2"}));
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
  EXPECT_TRUE(contains(region("board-editor"), "EDIT CURRENT GAME"));
}

TEST_F(OperationsIntentsTest, AClockTickSendsOnlyThePhaseBlocksWhoseTimesMoved) {
  openBoard(8, 8, 4);
  auto inPlay = game("g1", 1, {"m1", "w1", "m2", "w2"});
  // Started 10 s before kNow, so one playing-clock period later the timer is expected to read
  // 00:11.
  inPlay.startedAt = kNow - 10'000;
  putBoard({inPlay, game("g2", 2, {"m3", "w3", "m4", "w4"}),
            game("g3", 3, {"m5", "w5", "m6", "w6"}), game("g4", 4, {"m7", "w7", "m8", "w8"})});
  app::RegionSender sender;
  // The first changes call sends every region; the second sends only what differs since then.
  ASSERT_TRUE(sender.changes(console->regions(render::builtInTemplates())));
  scheduler.advance(app::OperatorSession::kClockPlayingPeriodMs);
  const auto message = sender.changes(console->regions(render::builtInTemplates()));
  ASSERT_TRUE(message);
  std::vector<std::string> sent;
  for (const auto& region : (*message)["regions"]) sent.push_back(region["id"]);
  EXPECT_EQ(sent, std::vector<std::string>{"board-phase-1"});
  EXPECT_TRUE(contains((*message)["regions"][0]["html"], "00:11"));
}

TEST_F(OperationsIntentsTest, EndingAGameAsksAboutTheNextAndHoldsTheAlertBack) {
  openBoard(6, 6, 2);
  auto inPlay = game("g1", 1, {"m1", "w1", "m2", "w2"});
  inPlay.startedAt = kNow - 600'000;
  putBoard({inPlay, game("g2", 2, {"m3", "w3", "m4", "w4"})},
           {{1, {game("q1", 1, {"m5", "w5", "m6", "w6"})}}});
  // Ending court 1's game opens a prompt about the next game instead of promoting it at once.
  ASSERT_TRUE(click("board-phase-1", "end-game"));
  std::string dialog = region("board-dialog");
  EXPECT_TRUE(contains(dialog, "COURT 1 · GAME COMPLETE"));
  EXPECT_TRUE(contains(dialog, "1번 코트 경기를 종료했어요"));
  EXPECT_TRUE(contains(dialog, "aria-label=\"1번 코트 다음 경기 올리기, 경기는 시작하지 않음\""));
  EXPECT_TRUE(contains(dialog, "data-autofocus"));
  // An alert raised while the prompt is open is held back and not rendered.
  session().showAlert("제목", "알림", std::nullopt);
  EXPECT_FALSE(contains(region("console-alert"), "제목")) << "the prompt holds the alert back";

  // Escape closes the prompt and keeps the court in its ended state; the held alert then shows,
  // and focus moves to court 1's promote button.
  act("escape");
  EXPECT_EQ(region("board-dialog"), "\n");
  EXPECT_EQ(session().actionNotice(), "1번 코트는 경기 종료 상태로 유지했어요.");
  EXPECT_TRUE(contains(region("console-alert"), "제목"))
      << "the alert shows once the prompt is gone";
  auto commands = console->takePageCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(),
            (Json{{"name", "focus"},
                  {"selector", "[data-action=\"promote-next-game\"][data-court=\"1\"]"}}));
  // The next Escape closes the alert itself.
  act("escape");
  EXPECT_FALSE(session().alert()) << "the next Escape closes the alert";
}

TEST_F(OperationsIntentsTest, PromotingFromThePromptPutsTheNextGameOnCourtReady) {
  openBoard(6, 6, 2);
  auto inPlay = game("g1", 1, {"m1", "w1", "m2", "w2"});
  inPlay.startedAt = kNow - 600'000;
  putBoard({inPlay, game("g2", 2, {"m3", "w3", "m4", "w4"})},
           {{1, {game("q1", 1, {"m5", "w5", "m6", "w6"})}}});
  act("end-game", {{"court", "1"}});
  // Commands from ending the game are dropped so the test reads only those from promoting.
  console->takePageCommands();
  ASSERT_TRUE(click("board-dialog", "end-game-answer", {{"data-answer", "promote"}}));
  const auto& court = (*session().state().matches)[0];
  EXPECT_EQ(court.id, "q1");
  EXPECT_EQ(domain::courtPhase(court), domain::CourtPhase::Ready);
  EXPECT_TRUE(contains(region("board-phase-1"), "READY"));
  const auto commands = console->takePageCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back()["selector"], "[data-action=\"start-game\"][data-court=\"1\"]");

  // One undo reverses the end and the promotion together: g1 is back on court 1 and q1 at the
  // front of its queue.
  session().undoLast();
  EXPECT_EQ((*session().state().matches)[0].id, "g1") << "undo puts the ended game back";
  EXPECT_EQ(session().state().queues.at(1).front().id, "q1");
}

TEST_F(OperationsIntentsTest, StaleCourtButtonsChangeNothing) {
  openBoard(6, 6, 2);
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"}), domain::freeCourt("e2", 2)});
  const auto before = session().state().matches;
  // Every one of these stale intents is ignored: ending a game not in play, starting a free court,
  // and moving or deleting queue entries at an index or direction that does not exist.
  act("end-game", {{"court", "1"}});    // READY, not in play
  act("start-game", {{"court", "2"}});  // a free court
  act("move-waiting-game", {{"court", "1"}, {"index", "0"}, {"direction", "1"}});
  act("delete-waiting-game", {{"court", "1"}, {"index", "3"}});
  act("move-waiting-game", {{"court", "1"}, {"index", "0"}, {"direction", "7"}});
  EXPECT_EQ(session().state().matches, before);
  // Nothing changed, so no undo point is recorded.
  EXPECT_FALSE(session().undoPoint());
  // Promoting with an empty queue gives a notice instead.
  act("promote-next-game", {{"court", "2"}});
  EXPECT_EQ(session().actionNotice(), "2번 코트에 올릴 대기게임이 없어요.");
}

TEST_F(OperationsIntentsTest, StartAllStartsTheStartableCourtsAndTheClockRuns) {
  openBoard(6, 6, 3);
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"}), game("g2", 2, {"m3", "w3", "m4", "w4"}),
            game("g3", 3, {"m5", "w5", "m6", "w6"})});
  auto roster = session().state().roster;
  roster[8].status = domain::ParticipantStatus::Resting;  // w3, set away without the board
  session().run([&] { session().replaceRoster(roster); });
  // Three courts have games, but court 2 holds w3, who is resting, so the button counts two
  // startable courts.
  EXPECT_TRUE(contains(region("operations-dashboard"), "전체 코트 시작 2"));
  ASSERT_TRUE(click("board-head", "start-all-courts"));
  const auto& games = *session().state().matches;
  EXPECT_TRUE(games[0].startedAt);
  EXPECT_FALSE(games[1].startedAt) << "court 2 holds someone resting";
  EXPECT_TRUE(games[2].startedAt);
  EXPECT_EQ(session().undoPoint()->label, "모든 코트 시작");
  // After 61,000 ms court 3's clock reads 01:01.
  scheduler.advance(61'000);
  EXPECT_TRUE(contains(region("board-phase-3"), "01:01"));
  // Starting court 2 on its own raises an alert that it cannot start yet.
  act("start-game", {{"court", "2"}});
  ASSERT_TRUE(session().alert());
  EXPECT_EQ(session().alert()->title, "이 코트는 아직 시작할 수 없어요");
}

TEST_F(OperationsIntentsTest, ADirectGameSavedAsAWaitingGameShowsItsMark) {
  openBoard(6, 6, 2);
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"}), game("g2", 2, {"m3", "w3", "m4", "w4"})});
  act("open-direct-editor");
  // Saving with no picks is refused with a notice, and the panel stays open.
  act("editor-save", {{"mode", "queue"}});
  EXPECT_TRUE(editor().open()) << "nothing picked: refused, the panel stays";
  EXPECT_EQ(session().actionNotice(), "최소 한 코트에 참가자 4명을 선택해 주세요.");
  // Three picks on court 2 are a partial card, so saving asks to complete it or empty it.
  for (const char* id : {"m5", "w5", "m6"})
    act("editor-pick", {{"court", "2"}, {"participant", id}});
  act("editor-save", {{"mode", "queue"}});
  EXPECT_EQ(session().actionNotice(), "2번 코트는 4명을 모두 선택하거나 비워 주세요.");
  act("editor-pick", {{"court", "2"}, {"participant", "w6"}});
  // With all four picked, saving closes the panel, returns to operations and marks the queued game
  // on court 2 as direct and reserved.
  ASSERT_TRUE(click("board-editor", "editor-save", {{"data-mode", "queue"}}));
  EXPECT_FALSE(editor().open());
  EXPECT_EQ(session().view(), app::OperatorView::Operations);
  const std::string court = region("board-court-2");
  EXPECT_TRUE(contains(court, "✦ 직접"));
  EXPECT_TRUE(contains(court, "⏳ 예약"));
  EXPECT_EQ(session().undoPoint()->label, "직접 만든 대기게임 추가");
}

TEST_F(OperationsIntentsTest, EditingAWaitingGameHoldsTheUpkeepBack) {
  openBoard(6, 6, 2);
  putBoard({domain::freeCourt("e1", 1), game("g2", 2, {"m3", "w3", "m4", "w4"})},
           {{1, {game("q1", 1, {"m5", "w5", "m6", "w6"})}}});
  act("edit-waiting-game", {{"court", "1"}, {"index", "0"}});
  ASSERT_EQ(editor().mode, EditorMode::WaitingEdit);
  EXPECT_EQ(editor().selection->at(1), (EditorSlots{"m5", "w5", "m6", "w6"}));
  // While a waiting game is being edited, the free court 1 is not filled by the upkeep.
  scheduler.advance(10);
  EXPECT_EQ((*session().state().matches)[0].id, "e1") << "the free court waits for the edit";
  // Cancelling closes the edit, and within 10 ms the upkeep puts q1 on court 1 and starts it.
  act("editor-cancel");
  scheduler.advance(10);
  const auto& court = (*session().state().matches)[0];
  EXPECT_EQ(court.id, "q1") << "once the edit is closed the upkeep starts the game";
  EXPECT_TRUE(court.startedAt);
}

TEST_F(OperationsIntentsTest, HostileNamesAreShownAsText) {
  openBoard(4, 4, 1);
  auto roster = session().state().roster;
  // The name carries markup and 200 extra characters, so it has to be escaped in every region.
  roster[0].name = "<img src=x onerror=alert(1)>" + std::string(200, 'L');
  session().run([&] { session().replaceRoster(roster); });
  putBoard({game("g1", 1, {"m1", "w1", "m2", "w2"})});
  act("open-direct-editor");
  act("editor-search-focus", {{"court", "1"}});
  for (const auto& [id, html] : render()) {
    EXPECT_FALSE(contains(html, "<img src=x")) << id;
  }
  // The court card shows the markup as escaped text entities.
  EXPECT_TRUE(contains(region("board-court-1"), "&lt;img src=x onerror=alert(1)&gt;"));
}

}  // namespace
}  // namespace plumora::screens
