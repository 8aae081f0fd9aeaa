/*
 * Tests OperatorSession::commitBoard, which checks a proposed board of current games and queues
 * and, if it passes, stores it with an undo point and a single notification. The checks run in a
 * fixed order: a stale base revision first, then the board rules (a player on two courts, a player
 * in two first direct games, a repeated game id), then missing settings or games. Stores that
 * refuse or record writes of one key show two things: a failed commit leaves the screen, the undo
 * point and the stored board as they were, and while the board is written a transaction record
 * holds the boards before and after, removed once the commit is done.
 */
#include "domain/stored_board.h"
#include "session_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using testing::directGame;
using testing::game;
using testing::man;
using testing::woman;

CourtMatch mixed(int court, const std::string& id, const std::string& tag) {
  return testing::mixedGame(id, court, tag);
}

// Puts the player "shared" first in team A, so any two games passed through this helper clash on
// that one player.
CourtMatch withShared(CourtMatch g) {
  g.teamA[0] = man("shared");
  return g;
}

// Leaves startedAt unset, the shape of a game that has not started.
CourtMatch ready(CourtMatch g) { return g; }
// Started one minute before kNow and not ended.
CourtMatch playing(CourtMatch g) {
  g.startedAt = SessionTest::kNow - 60'000;
  return g;
}
// Ended at kNow and waiting for the next game to be promoted, the shape of a finished court.
CourtMatch done(CourtMatch g) {
  g = playing(g);
  g.endedAt = SessionTest::kNow;
  g.awaitingNextPromotion = true;
  return g;
}

// A direct game of four men whose first player is "shared", so two of these clash as first direct
// games.
CourtMatch directFour(int court, const std::string& id, const std::string& tag) {
  return directGame(id, court, {man("shared"), man("e" + tag)}, {man("f" + tag), man("g" + tag)});
}

struct CommitCase {
  std::string name;
  std::vector<int> courts;
  std::vector<CourtMatch> current;
  domain::CourtQueues queues;
  // nullopt means the commit must go through.
  std::optional<std::string> refusal;  // the detail of an `invalid` refusal
};

std::vector<CommitCase> commitCases() {
  return {
      {"ready on 1 and playing on 2",
       {1, 2},
       {withShared(ready(mixed(1, "m1", "1"))), withShared(playing(mixed(2, "m2", "2")))},
       {},
       "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요."},
      {"done on 1 and ready on 2",
       {1, 2},
       {withShared(done(mixed(1, "m1", "1"))), withShared(ready(mixed(2, "m2", "2")))},
       {},
       std::nullopt},
      {"first direct games of courts 3 and 1",
       {1, 3},
       freeCourts({1, 3}),
       {{3, {directFour(3, "q3", "3")}}, {1, {directFour(1, "q1", "1")}}},
       "한 참가자가 1, 3번 코트의 첫 직접 대진에 중복 예약되어 있어요."},
      {"direct at index 1 and 0 of two queues",
       {1, 2},
       freeCourts({1, 2}),
       {{1, {mixed(1, "q1a", "x"), directFour(1, "q1b", "1")}}, {2, {directFour(2, "q2", "2")}}},
       std::nullopt},
      {"equal waiting-game ids",
       {1, 2},
       freeCourts({1, 2}),
       {{1, {mixed(1, "same", "1")}}, {2, {mixed(2, "same", "2")}}},
       "같은 고유 대진 ID가 두 경기에서 사용되고 있어요."},
  };
}

TEST_F(SessionTest, CommitBoardAppliesTheBoardRules) {
  for (const auto& c : commitCases()) {
    SCOPED_TRACE(c.name);
    // A fresh store for each case keeps a board stored by an earlier case out of this one.
    store_ = persistence::MemoryWorkingStore();
    OperatorSession& session = startEvening(c.courts);
    // A refused commit must leave this stored text exactly as it was.
    const auto boardBefore = store_.get(keys::kCurrentMatch);

    const auto result = session.commitBoard(c.current, c.queues, {"자동 재매칭", std::nullopt});

    if (c.refusal) {
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.reason, CommitFailure::Invalid);
      EXPECT_EQ(result.detail, *c.refusal);
      // The evening started with no board, so a refusal leaves the session with none.
      EXPECT_FALSE(session.state().matches);
      EXPECT_EQ(store_.get(keys::kCurrentMatch), boardBefore);
      EXPECT_FALSE(session.undoPoint());
      EXPECT_EQ(notificationsSeen(), 0u);
    } else {
      ASSERT_TRUE(result.ok) << result.detail;
      EXPECT_EQ(session.state().matches, c.current);
      const auto board = domain::matchBoardFromJson(*stored(keys::kCurrentMatch));
      ASSERT_TRUE(board);
      EXPECT_EQ(board->matches, c.current);
      EXPECT_EQ(board->courtNumbers, c.courts);
      EXPECT_FALSE(store_.get(keys::kBoardTransaction)) << "the record goes once the board is in";
      ASSERT_TRUE(session.undoPoint());
      EXPECT_EQ(session.undoPoint()->label, "자동 재매칭");
      // The undo point holds no board, because there was none before the commit.
      EXPECT_FALSE(session.undoPoint()->matches);
      EXPECT_EQ(notificationsSeen(), 1u);
      EXPECT_EQ(messages_[0]["type"], "match-state-updated");
    }
  }
}

TEST_F(SessionTest, CommitBoardRefusesAStaleBase) {
  OperatorSession& session = startEvening({1});
  // The base is taken before the first commit changes the board, which makes it stale by the
  // second call.
  const auto base = domain::boardRevision(session.state().matches, session.state().queues);
  ASSERT_TRUE(session.commitBoard(freeCourts({1}), {}, {"경기 시작", std::nullopt}).ok);

  const auto result =
      session.commitBoard(std::vector{mixed(1, "m1", "1")}, {}, {"대기게임 수정", base});
  EXPECT_EQ(result.reason, CommitFailure::Stale);
  EXPECT_EQ(result.detail, "계산을 시작한 뒤 다른 경기나 대기 순서가 변경됐어요.");
  EXPECT_EQ(session.state().matches, freeCourts({1}));

  // The same change goes through once it is based on the current revision.
  const auto fresh = domain::boardRevision(session.state().matches, session.state().queues);
  EXPECT_TRUE(
      session.commitBoard(std::vector{mixed(1, "m1", "1")}, {}, {"대기게임 수정", fresh}).ok);
}

TEST_F(SessionTest, CommitBoardNeedsSettingsAndGames) {
  // A session with no court settings refuses even a plain board of free courts.
  OperatorSession& withoutSettings = startSession();
  auto result = withoutSettings.commitBoard(freeCourts({1}), {}, {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.reason, CommitFailure::Invalid);
  EXPECT_EQ(result.detail, "현재 코트 설정이나 경기판 정보를 찾지 못했어요.");

  OperatorSession& withSettings = startEvening({1});
  // Settings alone are not enough: with no current games the commit is still invalid.
  result = withSettings.commitBoard(std::nullopt, {}, {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.reason, CommitFailure::Invalid);
}

TEST_F(SessionTest, RefusedStoreWriteLeavesStoreAndScreenAsTheyWere) {
  OperatorSession& session = startEvening({1, 2});
  ASSERT_TRUE(session.commitBoard(freeCourts({1, 2}), {}, {"자동 재매칭", std::nullopt}).ok);
  const auto storedBefore = store_.get(keys::kCurrentMatch);
  const auto stateBefore = session.state().matches;
  // Clears the count so that the check for zero notifications covers only the refused commit.
  forgetNotifications();

  store_.refuseWrites(true);
  const auto result = session.commitBoard(std::vector{mixed(1, "m1", "1"), mixed(2, "m2", "2")}, {},
                                          {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.reason, CommitFailure::Storage);
  EXPECT_EQ(result.detail, "브라우저 저장공간에 변경 내용을 기록하지 못했어요.");
  EXPECT_EQ(session.state().matches, stateBefore);
  EXPECT_EQ(store_.get(keys::kCurrentMatch), storedBefore);
  EXPECT_FALSE(store_.get(keys::kBoardTransaction));
  EXPECT_EQ(notificationsSeen(), 0u);

  // The failure result becomes the alert as it is, with its detail as the message.
  session.showCommitFailure(result);
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "변경 내용을 저장하지 못했어요");
  EXPECT_EQ(session.alert()->message, result.detail);
}

// A store that refuses writes of one key, a number of times (or always).
class KeyRefusingStore final : public persistence::MemoryWorkingStore {
 public:
  bool set(std::string_view key, persistence::SharedText value) override {
    // With refusals at 0 every write passes. A positive count refuses that many writes and counts
    // down, so 1 refuses only the next write. A negative count is never decreased, so it refuses
    // every write.
    if (key == refusedKey && refusals != 0) {
      if (refusals > 0) --refusals;
      return false;
    }
    return MemoryWorkingStore::set(key, std::move(value));
  }
  std::string refusedKey;
  int refusals = 0;  // negative: every time
};

struct StorageRefusalCase {
  std::string name;
  std::string_view refusedKey;
  int refusals;
  bool boardPutBack;  // the board of the screen could be written back
};

TEST_F(SessionTest, AFailedCommitLeavesTheBoardOfTheScreenStoredAndNoRecord) {
  const StorageRefusalCase cases[] = {
      {"the transaction record is refused", keys::kBoardTransaction, -1, true},
      {"the board is refused", keys::kCurrentMatch, -1, false},
      {"only the new board is refused", keys::kCurrentMatch, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyRefusingStore refusing;
    refusing.set(keys::kCourts, domain::toJson(settings({1, 2})).dump());
    OperatorSession session(SessionServices{refusing, scheduler_, random_, hub_, log_});
    session.load();
    ASSERT_TRUE(session.commitBoard(freeCourts({1, 2}), {}, {"자동 재매칭", std::nullopt}).ok);

    // A direct change whose write the store refused: the screen is ahead of the store.
    refusing.refusedKey = keys::kCurrentMatch;
    // Refusing this single write leaves onScreen on the screen while the store still holds the
    // free courts.
    refusing.refusals = 1;
    const std::vector onScreen{mixed(1, "m1", "1"), freeCourts({2})[0]};
    session.run([&] { session.replaceBoard(onScreen, {}); });
    ASSERT_EQ(session.alert()->title, "운영 상태를 저장하지 못했어요");
    session.closeAlert();
    forgetNotifications();

    refusing.refusedKey = std::string(c.refusedKey);
    refusing.refusals = c.refusals;
    const auto result = session.commitBoard(std::vector{mixed(1, "m9", "9"), mixed(2, "m2", "2")},
                                            {}, {"자동 재매칭", std::nullopt});
    EXPECT_EQ(result.reason, CommitFailure::Storage);
    EXPECT_EQ(session.state().matches, onScreen);
    // The failed commit keeps the undo point from the first commit and makes no new one.
    EXPECT_EQ(session.undoPoint()->label, "자동 재매칭") << "the earlier undo point stays";
    EXPECT_FALSE(refusing.get(keys::kBoardTransaction));
    EXPECT_EQ(notificationsSeen(), 0u);
    const auto stored = domain::parseJson(refusing.get(keys::kCurrentMatch)->str());
    EXPECT_EQ(domain::matchBoardFromJson(*stored)->matches,
              c.boardPutBack ? onScreen : freeCourts({1, 2}))
        << "the board before the commit is put back when the store takes it";
  }
}

// A store that keeps every text written under one key.
class KeyRecordingStore final : public persistence::MemoryWorkingStore {
 public:
  bool set(std::string_view key, persistence::SharedText value) override {
    // Records every attempted write of the key, including records that the commit later removes.
    if (key == recordedKey) written.push_back(value.str());
    return MemoryWorkingStore::set(key, std::move(value));
  }
  std::string recordedKey;
  std::vector<std::string> written;
};

// While the board is written, the record holds both boards as a whole JSON write of the
// record gives them, so a start after a cut-off write resolves it.
TEST_F(SessionTest, TheTransactionRecordHoldsTheBoardsBeforeAndAfterTheCommit) {
  KeyRecordingStore recording;
  recording.set(keys::kCourts, domain::toJson(settings({1, 2})).dump());
  OperatorSession session(SessionServices{recording, scheduler_, random_, hub_, log_});
  session.load();
  // Recording starts after load(), so only writes made by the two commits are counted.
  recording.recordedKey = keys::kBoardTransaction;
  const std::vector first{mixed(1, "m1", "1"), freeCourts({2})[0]};
  const std::vector second{mixed(1, "m1", "1"), mixed(2, "m2", "2")};
  ASSERT_TRUE(session.commitBoard(first, {}, {"자동 재매칭", std::nullopt}).ok);
  ASSERT_TRUE(
      session.commitBoard(second, {{1, {mixed(1, "w1", "w")}}}, {"자동 재매칭", std::nullopt}).ok);

  // Each commit writes the record exactly once.
  ASSERT_EQ(recording.written.size(), 2u);
  for (std::size_t commit = 0; commit < 2; ++commit) {
    SCOPED_TRACE("commit " + std::to_string(commit + 1));
    const auto record =
        domain::boardTransactionFromJson(*domain::parseJson(recording.written[commit]));
    ASSERT_TRUE(record);
    // Copies the record and overwrites only the two boards, so its other fields are compared as
    // they were read.
    domain::BoardTransaction expected = *record;
    // The first commit starts from no board at all; the second starts from the board the first one
    // stored.
    expected.before =
        commit == 0 ? std::nullopt : std::optional(domain::MatchBoard{{1, 2}, first, {}});
    expected.after = commit == 0 ? domain::MatchBoard{{1, 2}, first, {}}
                                 : domain::MatchBoard{{1, 2}, second, {{1, {mixed(1, "w1", "w")}}}};
    EXPECT_EQ(*record, expected);
    // Equality of the text proves the record was written as one whole JSON document.
    EXPECT_EQ(recording.written[commit], domain::toJson(expected).dump());
    EXPECT_EQ(record->createdAt, kNow);
  }
  // After the second commit finishes, no record is left behind.
  EXPECT_FALSE(recording.get(keys::kBoardTransaction));
}

TEST_F(SessionTest, CommitChecksStalenessFirstThenTheRulesThenTheSettings) {
  const auto clash = std::vector{withShared(playing(mixed(1, "m1", "1"))),
                                 withShared(playing(mixed(2, "m2", "2")))};
  const domain::CourtQueues clashingQueues{{1, {mixed(1, "same", "1")}},
                                           {2, {mixed(2, "same", "2")}}};
  const std::string staleDetail = "계산을 시작한 뒤 다른 경기나 대기 순서가 변경됐어요.";
  const std::string clashDetail = "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요.";
  const std::string idDetail = "같은 고유 대진 ID가 두 경기에서 사용되고 있어요.";
  const std::string missingDetail = "현재 코트 설정이나 경기판 정보를 찾지 못했어요.";

  OperatorSession& session = startEvening({1, 2});
  // No board's revision can equal this text, so any commit based on it is stale.
  const std::string staleBase = "not the revision of any board";
  auto result = session.commitBoard(clash, {}, {"대기게임 수정", staleBase});
  EXPECT_EQ(result.reason, CommitFailure::Stale);
  EXPECT_EQ(result.detail, staleDetail) << "stale before the rules";

  // With no current games but repeated queue ids, the id rule is reported ahead of the missing
  // games.
  result = session.commitBoard(std::nullopt, clashingQueues, {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.detail, idDetail) << "the rules before the missing games";

  // Removing the settings makes every later commit miss them.
  session.run([&] { session.replaceCourtSettings(std::nullopt); });
  result = session.commitBoard(clash, {}, {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.detail, clashDetail) << "the rules before the missing settings";
  result = session.commitBoard(freeCourts({1, 2}), {}, {"대기게임 수정", staleBase});
  EXPECT_EQ(result.detail, staleDetail) << "stale before the missing settings";
  // The missing-settings detail appears only for a board with no clash and no stale base.
  result = session.commitBoard(freeCourts({1, 2}), {}, {"자동 재매칭", std::nullopt});
  EXPECT_EQ(result.detail, missingDetail);
  EXPECT_FALSE(session.undoPoint());
}

TEST_F(SessionTest, CommitFailureAlertsNameTheirReason) {
  OperatorSession& session = startEvening({1});
  const std::pair<CommitFailure, const char*> cases[] = {
      {CommitFailure::Stale, "운영 상태가 방금 변경됐어요"},
      {CommitFailure::Invalid, "경기판 충돌을 막았어요"},
  };
  for (const auto& [reason, title] : cases) {
    session.showCommitFailure(CommitResult::failure(reason, "사유"));
    ASSERT_TRUE(session.alert());
    EXPECT_EQ(session.alert()->title, title);
    EXPECT_EQ(session.alert()->message, "사유");
    // Both reasons give the same detail; only the title tells them apart.
    EXPECT_EQ(session.alert()->detail,
              "현재 경기와 기존 대기게임은 그대로 유지했습니다. 최신 화면을 확인한 뒤 다시 시도해 "
              "주세요.");
  }
  // Closing clears the alert shown by the last failure.
  session.closeAlert();
  EXPECT_FALSE(session.alert());
}

}  // namespace
}  // namespace plumora::app
