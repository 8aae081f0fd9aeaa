/*
 * Tests the setup commands against a live operator session: applying a court setup as an edit or
 * for a new evening, starting a new evening, continuing the previous one, and the sidebar's
 * request for a new evening. Each test seeds the working store, starts the session and runs the
 * command. It then checks the in-memory state, the stored keys and, where the change is broadcast,
 * the number of notifications drained from the scheduler.
 */
#include "app/setup_commands.h"

#include "session_fixture.h"

namespace plumora::app {
namespace {

using testing::man;

class SetupCommandsTest : public SessionTest {
 protected:
  // An evening on courts 1-3 with two participants, a game on court 1, a waiting game,
  // a pin, a completed game and a saved profile.
  OperatorSession& runningEvening() {
    // The evening started an hour ago (3,600,000 ms), so it counts as today's and loading does not
    // stop at the continue prompt.
    auto started = settings({1, 2, 3}, kNow - 3'600'000);
    store(keys::kCourts, domain::toJson(started));
    store(keys::kPlayers, Json::array({domain::toJson(man("a")), domain::toJson(man("b"))}));
    auto board = freeCourts({1, 2, 3});
    board[0] = testing::mixedGame("m1", 1, "1");
    store(keys::kCurrentMatch, domain::toJson(domain::MatchBoard{
                                   {1, 2, 3}, board, {{2, {testing::mixedGame("q", 2, "2")}}}}));
    domain::CompletedGame done;
    done.id = "history-1";
    done.matchId = "old";
    done.roundId = "r";
    done.courtNumber = 1;
    done.teamA = {man("a"), man("b")};
    done.teamB = {man("c"), man("d")};
    // The completed game ended ten days ago, so it belongs to an earlier evening and must survive
    // both an edit and a new evening.
    done.startedAt = kNow - 10 * kDay;
    done.endedAt = done.completedAt = done.startedAt + 900'000;
    store(keys::kGameHistory, Json::array({domain::toJson(done)}));
    store(keys::kSavedProfiles,
          Json::array({domain::toJson(domain::SavedPlayerProfile{
              "profile-1", "김", domain::Gender::Man, domain::Grade::A, kNow, kNow})}));
    OperatorSession& session = startSession();
    // Pins court 1 and player a inside run(), giving the edit test a lock to see cleared.
    session.run([&] { session.replacePins({1}, {"a"}); });
    return session;
  }
};

TEST_F(SetupCommandsTest, ChangingTheSetupToTheSameNumbersClearsOnlyTheBoard) {
  OperatorSession& session = runningEvening();
  const auto before = *session.state().courtSettings;
  // An undo point is recorded before the edit so the test can show that applying the setup
  // discards it.
  session.rememberUndo("참가자 등록");
  // Uses the same court numbers but a different shuttle mode: the board, queues and pins are
  // dropped, while the roster, history, profiles and session identity stay.
  applyCourtSetup(session, {3, {1, 2, 3}, domain::ShuttleMode::Personal}, SetupPurpose::Edit);

  const auto& state = session.state();
  EXPECT_FALSE(state.matches);
  EXPECT_TRUE(state.queues.empty());
  EXPECT_TRUE(state.lockedCourtNumbers.empty() && state.lockedPlayerIds.empty());
  EXPECT_EQ(state.roster.size(), 2u);
  EXPECT_EQ(state.completedGames.size(), 1u);
  EXPECT_EQ(state.savedProfiles.size(), 1u);
  EXPECT_EQ(state.courtSettings->sessionId, before.sessionId);
  EXPECT_EQ(state.courtSettings->sessionStartedAt, before.sessionStartedAt);
  EXPECT_EQ(state.courtSettings->shuttleMode, domain::ShuttleMode::Personal);
  EXPECT_EQ(session.view(), OperatorView::Operations);
  EXPECT_FALSE(session.setupOpen());
  EXPECT_FALSE(session.undoPoint()) << "the undo point held a board of the old setup";
  // Written at once; the board key is gone with the board.
  EXPECT_EQ((*stored(keys::kCourts))["shuttleMode"], "personal");
  // With no board, the current match key is removed rather than written empty.
  EXPECT_FALSE(store_.get(keys::kCurrentMatch));
  EXPECT_GE(notificationsSeen(), 1u);
}

TEST_F(SetupCommandsTest, ANewEveningsSetupGetsANewSessionAndTheRosterView) {
  OperatorSession& session = startSession();
  ASSERT_TRUE(session.setupOpen());
  // Advancing 5,000 ms shows that a new evening takes its start time and id from the scheduler
  // clock at apply time: kNow + 5000, both as sessionStartedAt and inside the id prefix.
  scheduler_.advance(5000);
  applyCourtSetup(session, {2, {5, 7}, domain::ShuttleMode::Collect}, SetupPurpose::NewEvening);
  const auto& settings = *session.state().courtSettings;
  EXPECT_EQ(settings.numbers, (std::vector<int>{5, 7}));
  EXPECT_EQ(settings.sessionStartedAt, kNow + 5000);
  EXPECT_TRUE(settings.sessionId.starts_with("session-" + std::to_string(kNow + 5000) + "-"));
  EXPECT_EQ(session.view(), OperatorView::Players);
  EXPECT_EQ(store_.get(keys::kAdminView)->str(), "players")
      << "the view is stored once the wizard closes";
}

TEST_F(SetupCommandsTest, ANewEveningKeepsProfilesHistoryAndRuleAndRemovesTheEveningsKeys) {
  OperatorSession& session = runningEvening();
  store(keys::kAdminBackup, Json::object());
  // Raffle winners, a shuttle rule and a notice are set so the test can tell which of them a new
  // evening clears and which it keeps.
  session.run([&] {
    session.replaceRaffleWinners({"a"});
    session.replaceShuttleRule({4, 1});
    session.showNotice("이전 작업");
  });
  session.rememberUndo("참가자 등록");
  // Drained so that the later count shows only notifications sent by startNewEvening itself.
  forgetNotifications();

  startNewEvening(session);

  const auto& state = session.state();
  EXPECT_TRUE(state.roster.empty());
  EXPECT_FALSE(state.courtSettings);
  EXPECT_FALSE(state.matches);
  EXPECT_TRUE(state.raffleWinners.empty());
  EXPECT_EQ(state.completedGames.size(), 1u);
  EXPECT_EQ(state.savedProfiles.size(), 1u);
  EXPECT_EQ(state.shuttleRule, (domain::ShuttleRule{4, 1}));
  EXPECT_FALSE(session.undoPoint());
  EXPECT_EQ(session.actionNotice(), "");
  EXPECT_TRUE(session.setupOpen());
  EXPECT_EQ(session.startState(), StartState::Ready);
  EXPECT_EQ(session.view(), OperatorView::Players);
  // Every evening key must be gone and the raffle winners key too, while history, profiles and the
  // shuttle rule stay stored.
  for (const auto key : keys::kEveningKeys) EXPECT_FALSE(store_.get(key)) << key;
  EXPECT_FALSE(store_.get(keys::kRaffleWinners));
  for (const auto key : {keys::kGameHistory, keys::kSavedProfiles, keys::kShuttleRule}) {
    EXPECT_TRUE(store_.get(key)) << key;
  }
  EXPECT_GE(notificationsSeen(), 1u) << "the participant window is told";
}

TEST_F(SetupCommandsTest, ContinuingWritesTheSettingsAgainAndOpensTheBoard) {
  // Settings from the previous day, together with a roster, make startSession stop at the continue
  // prompt.
  store(keys::kCourts, domain::toJson(settings({1, 2}, kNow - kDay)));
  store(keys::kPlayers, Json::array({domain::toJson(man("a"))}));
  OperatorSession& session = startSession();
  ASSERT_EQ(session.startState(), StartState::Prompt);
  EXPECT_FALSE(store_.get(keys::kAdminView)) << "no view is stored while the prompt is open";
  // The courts key is removed after loading, so finding it again proves that continuing writes the
  // settings from memory, with the original session id.
  store_.remove(keys::kCourts);

  continuePreviousEvening(session);
  EXPECT_EQ(session.startState(), StartState::Ready);
  EXPECT_EQ(session.view(), OperatorView::Operations);
  EXPECT_EQ(session.actionNotice(), "이전 운영 상태를 그대로 이어서 사용합니다.");
  EXPECT_EQ((*stored(keys::kCourts))["sessionId"], "session-1-abc");
  EXPECT_EQ(store_.get(keys::kAdminView)->str(), "operations");
}

TEST_F(SetupCommandsTest, TheSidebarAsksWithSettingsAndStartsAtOnceWithout) {
  OperatorSession& withSettings = startEvening({1});
  askNewEvening(withSettings);
  EXPECT_EQ(withSettings.startState(), StartState::Prompt);
  EXPECT_TRUE(withSettings.state().courtSettings);

  // The store is replaced before the second session, so that session loads with no settings at
  // all.
  store_ = persistence::MemoryWorkingStore();
  OperatorSession& without = startSession();
  // Setup is closed first so the test can see askNewEvening open it again when there are no
  // settings to ask about.
  without.run([&] { without.setSetupOpen(false); });
  askNewEvening(without);
  EXPECT_EQ(without.startState(), StartState::Ready);
  EXPECT_TRUE(without.setupOpen());
}

}  // namespace
}  // namespace plumora::app
