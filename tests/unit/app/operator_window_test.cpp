/*
 * Drives the operator and participant window runtimes end to end through WindowHarness, with a
 * fake scheduler clock, fake window manager, key-value store and log. Each test builds a harness,
 * calls pageReady(kPage) and then awaitStorage(), and only then reads regions, because the board
 * and strip regions appear once storage has started. Virtual time goes forward through
 * scheduler.advance, which fires placement polls, clock ticks and timers. Window calls are
 * recorded in order in windows.calls, and sent messages are read back as region ids. The tests
 * cover monitor placement, navigation, flush on hide, storage fallback, the render guard,
 * RegionSender diffing, and how the session lives through restarts and screen changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "display/monitor_placement.h"
#include "persistence/storage_keys.h"
#include "render/template_set.h"
#include "screens/console/console_screen.h"
#include "support/players.h"
#include "window_fixture.h"

namespace plumora::app {
namespace {

using window_testing::WindowHarness;

using window_testing::kPage;

// With nothing stored and no monitors configured, the strip shows the single-display status and
// its hollow marker, and the setup card opens.
TEST(OperatorWindow, AnEmptyDatabaseShowsThePlacementStripAndTheSetupWizard) {
  WindowHarness window("main");
  window.runtime().pageReady(kPage);
  // The strip says the monitors are being looked at until the store is open.
  EXPECT_TRUE(
      WindowHarness::has(window.region("root"), "오프라인 운영 데이터를 준비하고 있습니다."));
  // Before this call only the root loading text exists; the operator strip and the setup card are
  // rendered only once storage is ready.
  window.awaitStorage();
  const std::string strip = window.region("operator-strip");
  EXPECT_TRUE(WindowHarness::has(strip, "desktop-display-status desktop-display-status-single"));
  // The hollow marker belongs to the single-display state; the next test, with two monitors,
  // expects the filled marker instead.
  EXPECT_TRUE(WindowHarness::has(strip, ">○<"));
  EXPECT_TRUE(
      WindowHarness::has(strip, "외장 모니터를 연결하면 참가자 화면이 자동으로 이동합니다."));
  EXPECT_TRUE(WindowHarness::has(strip, "data-action=\"place-participant-window\""));
  EXPECT_TRUE(WindowHarness::has(window.region("setup-card"), "몇 개인가요?"));
  EXPECT_TRUE(WindowHarness::has(window.region("root"), "data-nav-capture"));
}

// Builds a 1920x1080 monitor whose frame and work area are the same rectangle starting at
// horizontal offset x, so screenAt("TV", 1920) sits just right of one at 0.
platform::Monitor screenAt(std::string name, int x) {
  platform::Monitor monitor;
  monitor.name = std::move(name);
  monitor.frame = monitor.workArea = {x, 0, 1920, 1080};
  return monitor;
}

TEST(OperatorWindow, PlacesTheParticipantWindowOnTheSecondMonitorAndAgainOnRequest) {
  WindowHarness window("main");
  window.windows.monitors = {screenAt("laptop", 0), screenAt("TV", 1920)};
  // The window is on the laptop monitor, so placement chooses the other one, and the strip message
  // names the TV.
  window.windows.current = window.windows.monitors.front();
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  EXPECT_TRUE(WindowHarness::has(window.region("operator-strip"), ">●<"));
  EXPECT_TRUE(WindowHarness::has(window.region("operator-strip"),
                                 "TV에 참가자 화면을 전체화면으로 배치했습니다."));
  // A successful placement shows the participant window first and then turns fullscreen on, in
  // that order.
  EXPECT_EQ(window.windows.calls,
            (std::vector<std::string>{"show participant", "fullscreen participant on"}));
  // A successful placement leaves a record under kDesktopDisplay.
  EXPECT_TRUE(window.store.get(persistence::keys::kDesktopDisplay));

  // The operator took the window off the TV; "다시 배치" puts it back.
  window.windows.fullscreen = false;
  window.windows.calls.clear();
  // A whole poll period after fullscreen was dropped makes no calls, so the poll does not place
  // the window again by itself; only the intent below does.
  window.scheduler.advance(display::MonitorPlacement::kPollMs);
  EXPECT_TRUE(window.windows.calls.empty());
  window.runtime().intent("place-participant-window", domain::Json::object());
  EXPECT_EQ(window.windows.calls,
            (std::vector<std::string>{"show participant", "fullscreen participant on"}));
}

TEST(OperatorWindow, APlacementThatCannotStartSaysSo) {
  WindowHarness window("main");
  // Only the main window is open, so the participant window cannot be found and placement fails at
  // start.
  window.windows.open = {"main"};
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  EXPECT_TRUE(WindowHarness::has(window.region("operator-strip"),
                                 "외장 모니터 자동 배치를 시작하지 못했습니다."));
  EXPECT_TRUE(WindowHarness::has(window.region("operator-strip"), "desktop-display-status-error"));
  const auto lines = window.log.lines();
  // The failure reason is logged as one exact line, which names the missing participant window.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line == "PLUMORA external display initialization failed: participant-window-not-found";
  }));
  // The button has nothing to place.
  window.runtime().intent("place-participant-window", domain::Json::object());
  EXPECT_TRUE(window.windows.calls.empty());
}

TEST(OperatorWindow, NavigationSwitchesScreensAndOpensTheParticipantWindow) {
  WindowHarness window("main");
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  // Each path maps to one operator screen; the loop checks the screen after every navigate intent.
  const std::vector<std::pair<const char*, OperatorScreen>> paths = {
      {"/statistics", OperatorScreen::Statistics},
      {"/", OperatorScreen::Operations},
      {"/simulation", OperatorScreen::Simulation},
  };
  for (const auto& [path, screen] : paths) {
    window.runtime().intent("navigate", {{"path", path}});
    EXPECT_EQ(window.runtime().operatorScreen(), screen) << path;
  }

  // "/display" changes no screen; it shows and focuses the participant window.
  window.runtime().intent("navigate", {{"path", "/display"}});
  EXPECT_EQ(window.windows.calls,
            (std::vector<std::string>{"show participant", "focus participant"}));

  window.windows.calls.clear();
  window.windows.open = {"main"};  // the participant window was closed
  window.runtime().intent("navigate", {{"path", "/display"}});
  // With the participant window gone, navigating to "/display" makes no window calls at all.
  EXPECT_TRUE(window.windows.calls.empty());
}

TEST(OperatorWindow, HidingTheWindowFlushesAtOnce) {
  WindowHarness window("main");
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  const std::string marked = R"([{"id":"p-hidden"}])";
  // The value is put into the store without any scheduler advance, so only windowHidden can make
  // it reach the file.
  window.store.set("plumora-players-v1", marked);
  window.runtime().windowHidden();  // no writer tick has fired: the clock stands still
  // The probe opens plumora.db in the harness folder directly, so it sees what is on disk and not
  // the window's store.
  persistence::testing::DatabaseProbe probe(window.folder.path() / "plumora.db");
  // Waits up to 50 rounds of waitForPosted(100) for the file to hold the value, allowing the write
  // to finish on another thread.
  for (int wait = 0; wait < 50 && probe.storage()["plumora-players-v1"] != marked; ++wait) {
    window.scheduler.waitForPosted(100);
  }
  EXPECT_EQ(probe.storage()["plumora-players-v1"], marked);
}

TEST(WindowRoot, AnUnopenableDatabaseGivesTheFallbackBannerInBothRoles) {
  for (const char* label : {"main", "participant"}) {
    // A folder where the database file should be.
    WindowHarness window(label, render::builtInTemplates(), [](const std::filesystem::path& dir) {
      std::filesystem::create_directory(dir / "plumora.db");
    });
    window.runtime().pageReady(kPage);
    window.awaitStorage();
    // Both roles must end in Fallback, show the warning banner, and have the SQLite failure as
    // their first log line.
    EXPECT_EQ(window.runtime().storageState(), StorageState::Fallback) << label;
    EXPECT_TRUE(WindowHarness::has(window.region("root"), "desktop-storage-warning")) << label;
    EXPECT_TRUE(
        WindowHarness::has(window.region("root"),
                           "SQLite를 열지 못해 현재 실행에서는 기기 기본 저장소를 사용합니다."));
    ASSERT_FALSE(window.log.lines().empty());
    EXPECT_TRUE(window.log.lines()[0].starts_with("PLUMORA SQLite initialization failed")) << label;
  }
}

// A minimal template set in which participant_top has an unclosed section, so rendering the board
// top fails, and root_guard wraps the error message in code.
TEST(WindowRoot, ARenderFailureShowsTheGuardScreenUntilTheReload) {
  // A board template that does not parse.
  const embedded::File files[] = {
      {"root_loading", "", "loading"},
      {"root_participant", "", "{{> storage_banner}}<div></div>"},
      {"storage_banner", "", ""},
      {"root_guard", "", "<code>{{message}}</code>"},
      {"participant_top", "", "{{#broken}}"},
  };
  const render::TemplateSet templates(files);
  WindowHarness window("participant", templates);
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  // The guard shows the render error, which starts with the failing template's name, and the last
  // log line repeats it.
  EXPECT_TRUE(WindowHarness::has(window.region("root"), "<code>template participant_top"));
  ASSERT_FALSE(window.log.lines().empty());
  EXPECT_TRUE(
      window.log.lines().back().starts_with("PLUMORA render failed: template participant_top"));

  // After the guard is shown, neither five seconds of clock ticks nor a refresh intent sends
  // another message.
  const std::size_t shown = window.messages.size();
  window.scheduler.advance(5000);
  window.runtime().intent("refresh-courts", {});
  EXPECT_EQ(window.messages.size(), shown);
}

// Regions are given as id, parent and html.
TEST(RegionSender, SendsChangedRegionsAndTheChildrenOfAChangedParent) {
  RegionSender sender;
  const std::vector<Region> first = {{"root", "", "frame"}, {"a", "root", "1"}, {"b", "root", "2"}};
  // The first call sends all three regions, and an identical second call returns an empty
  // optional.
  EXPECT_EQ(sender.changes(first)->at("regions").size(), 3u);
  EXPECT_FALSE(sender.changes(first));

  auto changed = sender.changes({{"root", "", "frame"}, {"a", "root", "1"}, {"b", "root", "3"}});
  ASSERT_TRUE(changed);
  // When only b's html changes, only b is sent, and the entry carries just its id and html, not
  // the parent.
  EXPECT_EQ(changed->at("regions"), (domain::Json{{{"id", "b"}, {"html", "3"}}}));

  changed = sender.changes({{"root", "", "frame 2"}, {"a", "root", "1"}, {"b", "root", "3"}});
  // A change to root's html sends root again together with both of its children, three entries in
  // all.
  EXPECT_EQ(changed->at("regions").size(), 3u);

  // forget() clears what was sent, so the next call sends every region again.
  sender.forget();
  EXPECT_EQ(sender.changes(first)->at("regions").size(), 3u);
}

// An evening of today on courts 1-2, begun ten minutes ago.
void storeTodaysCourts(WindowHarness& window) {
  // The start time comes from the scheduler's virtual clock: 600'000 ms is the ten minutes before
  // now.
  const auto now = window.scheduler.now();
  window.store.set(
      "plumora-courts-v1",
      domain::toJson(domain::CourtSettings{
                         2, {1, 2}, domain::ShuttleMode::Personal, now - 600'000, "session-1-a"})
          .dump());
}

// An operator window with an evening of today on courts 1-2 and two participants.
class OperatorEvening : public ::testing::Test {
 protected:
  // Courts and players are stored before pageReady so the first render already reads them: a man
  // "a" and a woman "b" with display names.
  void SetUp() override {
    storeTodaysCourts(window);
    auto a = plumora::testing::man("a");
    auto b = plumora::testing::woman("b");
    a.name = "김민준";
    b.name = "조서연";
    window.store.set("plumora-players-v1",
                     domain::Json::array({domain::toJson(a), domain::toJson(b)}).dump());
    window.runtime().pageReady(kPage);
    window.awaitStorage();
  }

  // Clears the messages, runs one intent and returns the region ids of the last message sent; this
  // assumes the intent sends at least one message.
  std::vector<std::string> sentBy(const std::string& action, const domain::Json& args) {
    window.messages.clear();
    window.runtime().intent(action, args);
    return window.lastRegionIds();
  }

  WindowHarness window{"main"};
};

TEST_F(OperatorEvening, AKeystrokeSendsOnlyTheRegionsItChanged) {
  // The first participant is listed in roster group C, which the status test below relies on.
  ASSERT_TRUE(WindowHarness::has(window.region("roster-group-C"), "김민준"));
  auto sent = sentBy("roster-name", {{"value", "김"}});
  std::sort(sent.begin(), sent.end());
  // Typing into the name field sends only the name field region.
  EXPECT_EQ(sent, (std::vector<std::string>{"roster-name"}));
  // A second keystroke that finds a message to clear sends that line too, nothing more.
  window.runtime().intent("register", {});
  sent = sentBy("roster-name", {{"value", "김민"}});
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"roster-message", "roster-name"}));
}

TEST_F(OperatorEvening, AStatusChangeSendsTheChangedGroupAndTheListsThatShowIt) {
  // Changing a's status sends group C, the sidebar roster, the message line and the undo control,
  // but not group A, the name field, the frame top or the console body.
  const auto sent = sentBy("set-status", {{"participant", "a"}, {"value", "resting"}});
  for (const char* id : {"roster-group-C", "sidebar-roster", "roster-message", "console-undo"}) {
    EXPECT_NE(std::find(sent.begin(), sent.end(), id), sent.end()) << id;
  }
  for (const char* id : {"roster-group-A", "roster-name", "frame-top", "console-body"}) {
    EXPECT_EQ(std::find(sent.begin(), sent.end(), id), sent.end()) << id;
  }
}

TEST_F(OperatorEvening, TheClockRefreshesWaitingMinutesWithoutTheFrame) {
  window.messages.clear();
  // Two ticks of the idle clock: a whole minute more of waiting.
  window.scheduler.advance(2 * OperatorSession::kClockIdlePeriodMs);
  // The clock sends the forecast region but not the console body or the sidebar roster.
  ASSERT_FALSE(window.messages.empty());
  const auto sent = window.lastRegionIds();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "roster-forecast"), sent.end());
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "console-body"), sent.end());
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "sidebar-roster"), sent.end());
}

TEST_F(OperatorEvening, ARestartShowsTheSameEveningAndView) {
  // Registering a third participant and switching to the operations view leaves both in the store;
  // the view key holds "operations".
  window.runtime().intent("roster-name", {{"value", "박도윤"}});
  window.runtime().intent("register", {});
  window.runtime().intent("show-view", {{"view", "operations"}});
  ASSERT_EQ(window.store.get("plumora-admin-view-v1")->str(), "operations");

  WindowHarness restarted("main");
  // Copying every stored entry carries the evening into a new harness, whose first render must
  // match the old one.
  for (const auto& [key, value] : window.store.entries()) restarted.store.set(key, value);
  restarted.runtime().pageReady(kPage);
  restarted.awaitStorage();
  auto* console = dynamic_cast<screens::ConsoleScreen*>(restarted.runtime().operatorScreenShown());
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->session().setupOpen());
  EXPECT_EQ(console->session().view(), OperatorView::Operations);
  // The roster holds the two SetUp participants plus the one registered above, three in all.
  EXPECT_EQ(console->session().state().roster.size(), 3u);
  EXPECT_TRUE(WindowHarness::has(restarted.region("operations-dashboard"), "오늘의 경기 운영판"));
  EXPECT_TRUE(WindowHarness::has(restarted.region("sidebar-roster"), "박도윤"));
}

// Four men and four women in the operations view give the matcher enough players to start a
// search.
TEST(OperatorWindowJobs, AJobStillRunningWhenTheOperatorLeavesIsNeverApplied) {
  WindowHarness window{"main"};
  storeTodaysCourts(window);
  domain::Json roster = domain::Json::array();
  for (const auto& p : plumora::testing::menAndWomen(4, 4)) roster.push_back(domain::toJson(p));
  window.store.set("plumora-players-v1", roster.dump());
  window.store.set("plumora-admin-view-v1", "operations");
  window.runtime().pageReady(kPage);
  window.awaitStorage();
  auto* console = dynamic_cast<screens::ConsoleScreen*>(window.runtime().operatorScreenShown());
  ASSERT_NE(console, nullptr);
  window.runtime().intent("match-current-games", {});
  // The search is still busy when the operator navigates away and back, which builds a new
  // console.
  ASSERT_TRUE(console->session().matchingState().busy) << "the search runs on its own thread";

  window.runtime().intent("navigate", {{"path", "/statistics"}});
  window.runtime().intent("navigate", {{"path", "/"}});
  // The old window's job was stopped and joined; whatever it posted arrives now.
  window.scheduler.runPosted();
  // The checks below run on the console built on return, not on the one that started the job.
  auto* after = dynamic_cast<screens::ConsoleScreen*>(window.runtime().operatorScreenShown());
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(after->session().state().matches) << "no board came of the old job";
  EXPECT_FALSE(after->session().matchingState().busy);
  // No current-match key means the old job's result was neither applied nor stored.
  EXPECT_FALSE(window.store.get("plumora-current-match-v1"));
}

TEST_F(OperatorEvening, LeavingForTheStatisticsRoomAndBackReadsTheEveningAgain) {
  window.runtime().intent("set-status", {{"participant", "a"}, {"value", "resting"}});
  auto* before = dynamic_cast<screens::ConsoleScreen*>(window.runtime().operatorScreenShown());
  // The status change made an undo point in the first console's session.
  ASSERT_TRUE(before->session().undoPoint());

  window.runtime().intent("navigate", {{"path", "/statistics"}});
  EXPECT_TRUE(WindowHarness::has(window.region("operator-main"), "운영 통계방"));
  window.runtime().intent("navigate", {{"path", "/"}});
  auto* after = dynamic_cast<screens::ConsoleScreen*>(window.runtime().operatorScreenShown());
  ASSERT_NE(after, nullptr);
  // The rebuilt session has no undo point, yet the resting status comes back from the store.
  EXPECT_FALSE(after->session().undoPoint()) << "what lived in memory starts afresh";
  EXPECT_EQ(after->session().state().roster[0].status, domain::ParticipantStatus::Resting);
}

}  // namespace
}  // namespace plumora::app
