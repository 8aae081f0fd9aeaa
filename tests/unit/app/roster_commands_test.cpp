/*
 * Tests the roster commands against a live session. Registration has two steps:
 * prepareRegistration returns either a Participant or a RegistrationRefusal without adding anyone,
 * and finishRegistration adds the participant with a shuttle choice and an optional saved profile.
 * Other tests cover contribution and shuttle-rule changes, status changes and removals that
 * reshape the board, clearing the roster, and bulk adding from saved profiles. Checks read session
 * state, the undo label and the stored keys. BoardRosterTest seeds a ready court and a waiting
 * game that share a player, to show how roster changes reach games and pins.
 */
#include "app/roster_commands.h"

#include "session_fixture.h"

namespace plumora::app {
namespace {

using domain::ParticipantStatus;
using domain::ShuttleStatus;
using testing::man;
using testing::woman;

class RosterCommandsTest : public SessionTest {
 protected:
  // Runs both registration steps. If the prepare step is refused, the EXPECT names the refused
  // name before std::get throws std::bad_variant_access.
  Participant registered(OperatorSession& session, const std::string& name,
                         domain::Gender gender = domain::Gender::Man,
                         ShuttleStatus choice = ShuttleStatus::Confirmed, bool remember = false) {
    auto prepared = prepareRegistration(session, {name, gender, domain::Grade::C});
    EXPECT_TRUE(std::holds_alternative<Participant>(prepared)) << name;
    return finishRegistration(session, std::get<Participant>(prepared), choice, remember);
  }

  // Returns the refusal, or nullopt when the name would be accepted; nothing is added either way.
  std::optional<RegistrationRefusal> refusalFor(OperatorSession& session, const std::string& name) {
    auto prepared = prepareRegistration(session, {name, domain::Gender::Man, domain::Grade::C});
    if (const auto* refusal = std::get_if<RegistrationRefusal>(&prepared)) return *refusal;
    return std::nullopt;
  }
};

TEST_F(RosterCommandsTest, NamesAreTrimmedAndExactDuplicatesRefused) {
  OperatorSession& session = startEvening({1, 2});
  registered(session, "  Kim 민준 ");
  EXPECT_EQ(session.state().roster[0].name, "Kim 민준");
  // Duplicates are compared after trimming but with case kept, so a trailing space still matches
  // while a different case is accepted.
  const std::pair<std::string, std::optional<RegistrationRefusal>> cases[] = {
      {"   ", RegistrationRefusal::EmptyName},
      {"Kim 민준", RegistrationRefusal::DuplicateName},
      {"Kim 민준 ", RegistrationRefusal::DuplicateName},
      {"KIM 민준", std::nullopt},
  };
  for (const auto& [name, refusal] : cases) EXPECT_EQ(refusalFor(session, name), refusal) << name;
  EXPECT_EQ(session.state().roster.size(), 1u) << "preparing adds nobody";
}

// With the rule {3, 2}, a confirmed man submits his 3, an exempt woman is required 2 but submits
// 0, and a pending entry submits nothing yet.
TEST_F(RosterCommandsTest, TheCheckInChoiceDecidesWhatIsSubmitted) {
  OperatorSession& session = startEvening({1});
  session.run([&] { session.replaceShuttleRule({3, 2}); });
  const auto confirmed = registered(session, "a", domain::Gender::Man, ShuttleStatus::Confirmed);
  const auto exempt = registered(session, "b", domain::Gender::Woman, ShuttleStatus::Exempt);
  const auto later = registered(session, "c", domain::Gender::Man, ShuttleStatus::Pending);
  EXPECT_EQ(std::tuple(confirmed.shuttleRequired, confirmed.shuttleSubmitted), std::tuple(3, 3));
  EXPECT_EQ(std::tuple(exempt.shuttleRequired, exempt.shuttleSubmitted, exempt.shuttleStatus),
            std::tuple(2, 0, ShuttleStatus::Exempt));
  EXPECT_EQ(later.shuttleSubmitted, 0);
  EXPECT_EQ(session.undoPoint()->label, "참가자 등록");
  // All three registrations are written under the players key.
  EXPECT_EQ(stored(keys::kPlayers)->size(), 3u);
}

// Only the registration made with remember set keeps a saved profile, both in state and in the
// store.
TEST_F(RosterCommandsTest, RememberingOnRegistrationKeepsTheProfile) {
  OperatorSession& session = startEvening({1});
  registered(session, "박도윤", domain::Gender::Man, ShuttleStatus::Confirmed, true);
  registered(session, "이서준", domain::Gender::Man, ShuttleStatus::Confirmed, false);
  ASSERT_EQ(session.state().savedProfiles.size(), 1u);
  EXPECT_EQ(session.state().savedProfiles[0].name, "박도윤");
  EXPECT_EQ(stored(keys::kSavedProfiles)->size(), 1u);
}

// A count of 2 leaves the player Pending. An entry of 15 is stored as 12 and counts as Confirmed.
// nullopt means exempt and keeps the count. An unchanged value or an unknown id returns empty.
TEST_F(RosterCommandsTest, AContributionChangeFollowsTheRequiredCount) {
  OperatorSession& session = startEvening({1});
  const auto a = registered(session, "a", domain::Gender::Man, ShuttleStatus::Pending);
  auto changed = changeContribution(session, a.id, 2);
  EXPECT_EQ(changed->shuttleStatus, ShuttleStatus::Pending);
  changed = changeContribution(session, a.id, 15);
  EXPECT_EQ(changed->shuttleSubmitted, 12);
  EXPECT_EQ(changed->shuttleStatus, ShuttleStatus::Confirmed);
  changed = changeContribution(session, a.id, std::nullopt);
  EXPECT_EQ(changed->shuttleStatus, ShuttleStatus::Exempt);
  EXPECT_EQ(changed->shuttleSubmitted, 12) << "the count stays when exempt";
  EXPECT_EQ(session.undoPoint()->label, "셔틀콕 제출 상태 변경");
  EXPECT_FALSE(changeContribution(session, a.id, std::nullopt)) << "nothing changes";
  EXPECT_FALSE(changeContribution(session, "nobody", 1));
}

// Applying 4.4 and 13 yields {4, 12}. The confirmed player is re-evaluated under the new rule and
// becomes Pending, and no undo point is made.
TEST_F(RosterCommandsTest, ARuleChangeIsNoUndoPointAndReachesEveryone) {
  OperatorSession& session = startEvening({1});
  const auto a = registered(session, "a", domain::Gender::Man, ShuttleStatus::Confirmed);
  // Drops the registration's undo point so the check below sees only what the rule change leaves.
  session.dismissUndo();
  const auto rule = applyShuttleRule(session, 4.4, 13);
  EXPECT_EQ(rule, (domain::ShuttleRule{4, 12}));
  EXPECT_EQ(session.state().roster[0].shuttleStatus, ShuttleStatus::Pending);
  EXPECT_FALSE(session.undoPoint());
  // The first value of the rule is stored under the male key.
  EXPECT_EQ((*stored(keys::kShuttleRule))["male"], 4);
}

// Court 1 READY with the participants a1, b1, c1, d1; a waiting game with a1 on court 2.
class BoardRosterTest : public RosterCommandsTest {
 protected:
  OperatorSession& eveningWithReadyCourt() {
    OperatorSession& session = startEvening({1, 2});
    // The roster is exactly the four players of this game plus the man x.
    const domain::CourtMatch ready = testing::mixedGame("ready", 1, "1");
    session.run([&] {
      std::vector<Participant> roster;
      for (const auto& player : domain::playersOf(ready)) roster.push_back(player);
      roster.push_back(man("x"));
      session.replaceRoster(roster);
      auto games = freeCourts({1, 2});
      games[0] = ready;
      // Built with the same suffix, the waiting game on court 2 holds a1 as well.
      session.replaceBoard(games, {{2, {testing::mixedGame("waiting", 2, "1")}}});
      // Pins players a1 and x with no court pinned; a1's pin is the one a status change should
      // drop.
      session.replacePins({}, {"a1", "x"});
    });
    return session;
  }
};

// Resting a1 sends court 1 back to Wait, drops the waiting game on court 2 that held him, and
// removes only his pin.
TEST_F(BoardRosterTest, RestingAReadyPlayerFreesTheCourtAndDropsTheirGamesAndPin) {
  OperatorSession& session = eveningWithReadyCourt();
  const auto changed = changeStatus(session, "a1", ParticipantStatus::Resting);
  ASSERT_TRUE(changed);
  const auto& state = session.state();
  EXPECT_EQ(domain::courtPhase((*state.matches)[0]), domain::CourtPhase::Wait);
  EXPECT_TRUE(state.queues.at(2).empty());
  EXPECT_EQ(state.lockedPlayerIds, (std::vector<std::string>{"x"}));
  EXPECT_EQ(session.undoPoint()->label, "참가 상태 변경");
  EXPECT_TRUE(stored(keys::kCurrentMatch)) << "the freed board is stored";

  // Back to available later: the wait starts again.
  scheduler_.advance(60'000);
  const auto back = changeStatus(session, "a1", ParticipantStatus::Available);
  EXPECT_EQ(back->availableSince, kNow + 60'000);
  // A change to the status a participant already has returns empty.
  EXPECT_FALSE(changeStatus(session, "a1", ParticipantStatus::Available)) << "already available";
}

TEST_F(BoardRosterTest, RemovingAPlayingParticipantFreesTheCourtWithoutARecord) {
  OperatorSession& session = eveningWithReadyCourt();
  session.run([&] {
    auto games = *session.state().matches;
    // Setting startedAt turns the ready game into one in play, so the removal hits a running game.
    games[0].startedAt = kNow;
    session.replaceBoard(games, session.state().queues);
  });
  const auto removed = removeParticipant(session, "b1");
  EXPECT_EQ(removed->id, "b1");
  EXPECT_EQ(domain::courtPhase((*session.state().matches)[0]), domain::CourtPhase::Wait);
  // The interrupted game leaves no completed-game record.
  EXPECT_TRUE(session.state().completedGames.empty());
  EXPECT_EQ(session.state().roster.size(), 4u);
  EXPECT_EQ(session.undoPoint()->label, "참가자 제외");
  // The undo brings back the participant and the game.
  session.undoLast();
  EXPECT_EQ(session.state().roster.size(), 5u);
  EXPECT_EQ(domain::courtPhase((*session.state().matches)[0]), domain::CourtPhase::Playing);
}

// Clearing empties the roster, the board, the pins and the raffle winners, and deletes the stored
// board, while saved profiles stay.
TEST_F(BoardRosterTest, ClearingTheRosterRemovesTheBoardButKeepsHistoryAndProfiles) {
  OperatorSession& session = eveningWithReadyCourt();
  session.run([&] {
    session.replaceRaffleWinners({"a1"});
    session.replaceSavedProfiles(
        {{"profile-1", "김", domain::Gender::Man, domain::Grade::A, kNow, kNow}});
  });
  clearRoster(session);
  EXPECT_TRUE(session.state().roster.empty());
  EXPECT_FALSE(session.state().matches);
  EXPECT_TRUE(session.state().lockedPlayerIds.empty());
  EXPECT_TRUE(session.state().raffleWinners.empty());
  EXPECT_EQ(session.state().savedProfiles.size(), 1u);
  EXPECT_EQ(session.undoPoint()->label, "참가자 전체 비우기");
  EXPECT_FALSE(store_.get(keys::kCurrentMatch));
}

// An empty selection adds nobody. Two profile ids add two participants in one undo step. A profile
// already on the roster is skipped and counted as 0.
TEST_F(RosterCommandsTest, BulkAddingTakesSelectedProfilesOnce) {
  OperatorSession& session = startEvening({1});
  session.run([&] {
    session.replaceSavedProfiles(
        {{"p1", "김", domain::Gender::Man, domain::Grade::A, kNow, kNow},
         {"p2", "이", domain::Gender::Woman, domain::Grade::B, kNow, kNow - 5}});
  });
  EXPECT_EQ(addSavedProfilesToRoster(session, {}), 0u);
  EXPECT_EQ(addSavedProfilesToRoster(session, {"p2", "p1"}), 2u);
  EXPECT_EQ(session.undoPoint()->label, "저장 참가자 일괄 등록");
  EXPECT_EQ(addSavedProfilesToRoster(session, {"p1"}), 0u) << "already on the roster";
  EXPECT_EQ(session.state().roster.size(), 2u);
}

}  // namespace
}  // namespace plumora::app
