/*
 * Tests what loading an OperatorSession does with the working store at start-up: recovering an
 * interrupted board transaction, rejecting or trimming stored boards, choosing between the
 * continue prompt and a ready start, keeping unreadable history entries in place, and writing
 * repaired records back. Tests build stored JSON with the fixture's store(), call startSession(),
 * then compare the session state with what is stored afterwards. RecordingStore snapshots the
 * whole store after each successful write, so a test can restart from the store as it stood at any
 * point of a commit.
 */
#include "domain/stored_board.h"
#include "session_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::MatchBoard;
using testing::game;
using testing::man;
using testing::woman;

// As the start-up read leaves a game that was not ended.
CourtMatch settledMixed(int court, const std::string& id, const std::string& tag) {
  CourtMatch g = testing::mixedGame(id, court, tag);
  // Only this flag differs from the helper's game; with it cleared, equality checks against the
  // loaded state hold.
  g.awaitingNextPromotion = false;
  return g;
}

// A working store that remembers what it held after each write, so a test can pick up
// the store as a crash at that moment would have left it.
class RecordingStore final : public persistence::MemoryWorkingStore {
 public:
  bool set(std::string_view key, persistence::SharedText value) override {
    const bool ok = MemoryWorkingStore::set(key, std::move(value));
    // A snapshot is taken only when the write succeeded, so afterWrites holds one entry per stored
    // change, in order.
    if (ok) afterWrites.push_back(entries());
    return ok;
  }
  std::vector<Entries> afterWrites;
};

TEST_F(SessionTest, ACrashBetweenTransactionAndDeletionIsRecoveredAtTheNextStart) {
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  RecordingStore recording;
  // Copies the seeded courts into the recording store so the first session loads the same settings
  // as the fixture's store.
  for (const auto& [key, value] : store_.entries()) recording.set(key, value);
  OperatorSession first(SessionServices{recording, scheduler_, random_, hub_, log_});
  first.load();
  ASSERT_TRUE(first.commitBoard(freeCourts({1, 2}), {}, {"경기 시작", std::nullopt}).ok);
  const auto after = std::vector{settledMixed(1, "m1", "1"), settledMixed(2, "m2", "2")};
  // Snapshots from the first commit are discarded, so afterWrites.front() is the store right after
  // the second commit's first write.
  recording.afterWrites.clear();
  ASSERT_TRUE(first.commitBoard(after, {}, {"자동 재매칭", std::nullopt}).ok);

  // Stop right after the transaction record was written: the old board is still stored.
  store_ = persistence::MemoryWorkingStore(recording.afterWrites.front());
  ASSERT_TRUE(store_.get(keys::kBoardTransaction));
  EXPECT_EQ(domain::matchBoardFromJson(*stored(keys::kCurrentMatch))->matches, freeCourts({1, 2}));

  // Loading finds the pending transaction, applies its after board, stores that board and deletes
  // the record, then opens the operations view.
  OperatorSession& session = startSession();
  EXPECT_EQ(session.state().matches, after);
  EXPECT_FALSE(store_.get(keys::kBoardTransaction));
  EXPECT_EQ(domain::matchBoardFromJson(*stored(keys::kCurrentMatch))->matches, after);
  EXPECT_EQ(session.view(), persistence::OperatorView::Operations);
  EXPECT_EQ(session.startState(), StartState::Ready);
}

TEST_F(SessionTest, ATransactionForOtherCourtsFallsBackToItsBefore) {
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  const MatchBoard before{{1, 2}, {settledMixed(1, "m1", "1"), settledMixed(2, "m2", "2")}, {}};
  const MatchBoard otherCourts{{3, 4}, {settledMixed(3, "m3", "3"), settledMixed(4, "m4", "4")}, {}};
  // The after board covers courts 3 and 4, which do not match the stored settings for courts 1 and
  // 2, so loading keeps the before board and still removes the record.
  store(keys::kBoardTransaction, domain::toJson(domain::BoardTransaction{
                                     1, "board-operation-1-a", kNow, before, otherCourts}));

  OperatorSession& session = startSession();
  EXPECT_EQ(session.state().matches, before.matches);
  EXPECT_FALSE(store_.get(keys::kBoardTransaction));
}

TEST_F(SessionTest, AStoredBoardOneGameShortIsIgnored) {
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  // Two courts are configured but the board holds only one game, so loading drops the whole board
  // and falls back to the players view.
  store(keys::kCurrentMatch, domain::toJson(MatchBoard{{1, 2}, {settledMixed(1, "m1", "1")}, {}}));
  OperatorSession& session = startSession();
  EXPECT_FALSE(session.state().matches);
  EXPECT_EQ(session.view(), persistence::OperatorView::Players);
}

TEST_F(SessionTest, AStoredWaitingGameWithARepeatedPlayerIsDroppedAlone) {
  store(keys::kCourts, domain::toJson(settings({1, 2})));
  CourtMatch repeated = settledMixed(2, "q-bad", "x");
  // Copying team A's first player into team B puts one player in the game twice; only that waiting
  // game is dropped, and the rest of court 2's queue and all of court 1's queue load as stored.
  repeated.teamB[0] = repeated.teamA[0];
  const MatchBoard board{{1, 2},
                         freeCourts({1, 2}),
                         {{2, {repeated, settledMixed(2, "q-good", "y")}}, {1, {settledMixed(1, "q1", "z")}}}};
  store(keys::kCurrentMatch, domain::toJson(board));

  OperatorSession& session = startSession();
  ASSERT_TRUE(session.state().matches);
  EXPECT_EQ(session.state().queues.at(2), std::vector{settledMixed(2, "q-good", "y")});
  EXPECT_EQ(session.state().queues.at(1), std::vector{settledMixed(1, "q1", "z")});
  EXPECT_EQ(session.view(), persistence::OperatorView::Operations);
}

struct StartCase {
  std::string name;
  domain::Millis sessionStartedAt;
  bool withRoster;
  bool withBoard;
  bool withSessionId;
  StartState expected;
};

TEST_F(SessionTest, StartStateAsksOnlyAboutAnEarlierEveningThatHoldsSomething) {
  // In these cases the prompt appears when the settings are from an earlier day or lack a session
  // id and there is also a roster or a board to continue; yesterday with nothing stored gives
  // Ready.
  const StartCase cases[] = {
      {"yesterday with participants", kNow - kDay, true, false, true, StartState::Prompt},
      {"yesterday with a board", kNow - kDay, false, true, true, StartState::Prompt},
      {"today with participants", kNow - 3'600'000, true, true, true, StartState::Ready},
      {"yesterday, empty roster and no board", kNow - kDay, false, false, true, StartState::Ready},
      {"no session id, with participants", kNow, true, false, false, StartState::Prompt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store so keys from the previous case cannot carry over.
    store_ = persistence::MemoryWorkingStore();
    Json courts = domain::toJson(settings({1}, c.sessionStartedAt));
    // Erasing sessionId after serialising makes the stored settings look like ones written without
    // an id.
    if (!c.withSessionId) courts.erase("sessionId");
    store(keys::kCourts, courts);
    if (c.withRoster) store(keys::kPlayers, Json::array({domain::toJson(man("p"))}));
    if (c.withBoard) {
      store(keys::kCurrentMatch, domain::toJson(MatchBoard{{1}, {settledMixed(1, "m1", "1")}, {}}));
    }
    // startSession replaces session_, so each case gets a freshly loaded session.
    EXPECT_EQ(startSession().startState(), c.expected);
  }
}

TEST_F(SessionTest, WithoutSettingsTheEveningStartsReadyAndEmpty) {
  OperatorSession& session = startSession();
  EXPECT_EQ(session.startState(), StartState::Ready);
  EXPECT_FALSE(session.state().courtSettings);
  EXPECT_FALSE(session.state().matches);
  EXPECT_TRUE(session.loadingDone());
}

domain::CompletedGame finished(const std::string& id, domain::Millis endedAt) {
  // Each game started ten minutes (600,000 ms) before endedAt, with completedAt equal to endedAt
  // and match and round ids derived from the id.
  return domain::CompletedGame{id, "m-" + id, "r-" + id,         1,       domain::GameType::Mens,
                               {}, {},        endedAt - 600'000, endedAt, endedAt,
                               {}, {}};
}

TEST_F(SessionTest, HistoryEntriesThatCannotBeReadStayWhereTheyStood) {
  const auto first = finished("h1", kNow - 3 * kDay);
  const auto second = finished("h2", kNow - 2 * kDay);
  const Json unreadable = {{"courtNumber", "one"}, {"note", "written by a later version"}};
  // Entries that cannot be read as completed games sit between and after the readable ones: an
  // object with a text court number, a bare number and a string.
  store(keys::kGameHistory,
        Json::array({domain::toJson(first), unreadable, 7, domain::toJson(second), "tail"}));

  OperatorSession& session = startSession();
  EXPECT_EQ(session.state().completedGames, (std::vector{first, second}))
      << "only readable games count";
  // The write made after loading keeps unreadable entries at their original positions.
  EXPECT_EQ(*stored(keys::kGameHistory),
            Json::array({domain::toJson(first), unreadable, 7, domain::toJson(second), "tail"}))
      << "the write after loading keeps them";

  const auto third = finished("h3", kNow);
  session.run([&] { session.replaceCompletedGames({first, second, third}); });
  // A new readable game is appended after the trailing unreadable entry.
  EXPECT_EQ(*stored(keys::kGameHistory),
            Json::array({domain::toJson(first), unreadable, 7, domain::toJson(second), "tail",
                         domain::toJson(third)}));

  session.run([&] { session.replaceCompletedGames({}); });
  // Clearing the games removes every readable entry but leaves the unreadable ones, in their
  // order.
  EXPECT_EQ(*stored(keys::kGameHistory), Json::array({unreadable, 7, "tail"}));
}

TEST_F(SessionTest, LoadingWritesRepairedRecordsBackButNotTheSettings) {
  // The player has a padded name and a grade of Q, and is followed by a non-object entry; loading
  // trims the name, stores the grade as E and drops the 7.
  store(keys::kPlayers, Json::parse(R"([{"id":"p","name":" 김 ","gender":"남","grade":"Q"},7])"));
  store(keys::kCourts, Json::parse(R"({"count":1,"numbers":[1],"sessionStartedAt":5})"));
  const auto courtsBefore = store_.get(keys::kCourts);
  startSession();
  const auto roster = stored(keys::kPlayers);
  ASSERT_TRUE(roster);
  ASSERT_EQ(roster->size(), 1u);
  EXPECT_EQ((*roster)[0]["name"], "김");
  EXPECT_EQ((*roster)[0]["grade"], "E");
  // The settings are compared as stored text, so loading must not rewrite them even though they
  // lack fields.
  EXPECT_EQ(store_.get(keys::kCourts), courtsBefore);
  // A shuttle rule is written even though none was stored before.
  EXPECT_TRUE(stored(keys::kShuttleRule));
}

}  // namespace
}  // namespace plumora::app
