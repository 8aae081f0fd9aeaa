/*
 * Tests how a court moves from READY to in play to DONE, and on to its next queued game. It also
 * tests the checks that hold a queue head back from promotion. Each table case runs one board
 * function against a small board built from the fixture's roster: 12 men and a resting man here,
 * or 16 men plus a resting and a left man in Blocking. Later steps take the earlier results as
 * input, as endGame's record is fed back as history.
 */
#include "board/court_lifecycle.h"

#include "board/blocked_games.h"
#include "board/board_facts.h"
#include "board_fixture.h"

namespace plumora::board {
namespace {

class CourtLifecycle : public BoardTest {
 protected:
  CourtLifecycle() {
    roster = testing::menAndWomen(12, 0);
    roster.push_back(withStatus(man("rest"), ParticipantStatus::Resting));
  }
};

TEST_F(CourtLifecycle, StartableCourtsGoInCourtOrderAndNeverShareAPlayer) {
  struct Case {
    const char* what;
    std::vector<CourtMatch> current;
    std::vector<int> startable;
  };
  // In the first case court 1 claims m1, so court 2 is skipped and court 3, which shares nobody,
  // still starts. The second case shows that the first game in the vector wins, even when its
  // court number is higher.
  const Case cases[] = {
      {"two READY courts sharing m1: only the earlier",
       {four("a", 1, {"m1", "m2", "m3", "m4"}), four("b", 2, {"m1", "m5", "m6", "m7"}),
        four("c", 3, {"m8", "m9", "m10", "m11"})},
       {1, 3}},
      {"the order is the board's, not ascending",
       {four("b", 4, {"m1", "m5", "m6", "m7"}), four("a", 1, {"m1", "m2", "m3", "m4"})},
       {4}},
      {"a player of a game in play",
       {started(four("a", 1, {"m1", "m2", "m3", "m4"})), four("b", 2, {"m4", "m5", "m6", "m7"})},
       {}},
      {"a player of an ended game is free",
       {ended(four("a", 1, {"m1", "m2", "m3", "m4"})), four("b", 2, {"m4", "m5", "m6", "m7"})},
       {2}},
      {"a resting player", {four("a", 1, {"m1", "m2", "m3", "rest"})}, {}},
      {"a player not on the roster",
       {game("a", 1, {man("m1"), man("m2")}, {man("m3"), man("nobody")})},
       {}},
      {"a player twice", {game("a", 1, {man("m1"), man("m2")}, {man("m3"), man("m1")})}, {}},
      {"free and playing courts", {freeOn(1), started(four("a", 2, {"m1", "m2", "m3", "m4"}))}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(startableCourts(c.current, roster), c.startable) << c.what;
}

TEST_F(CourtLifecycle, StartingTouchesOnlyReadyGamesOfTheGivenCourts) {
  const std::vector<CourtMatch> current{four("a", 1, {"m1", "m2", "m3", "m4"}),
                                        four("b", 2, {"m5", "m6", "m7", "m8"}),
                                        ended(four("c", 3, {"m9", "m10", "m11", "m12"}))};
  // Courts 1 and 3 are asked for; court 2 is untouched because it was not asked for, and court 3
  // because it is already DONE.
  const auto after = withGamesStarted(current, {1, 3}, kAt);
  EXPECT_EQ(after[0].startedAt, kAt);
  EXPECT_EQ(after[0].awaitingNextPromotion, false);
  EXPECT_EQ(after[1], current[1]);
  EXPECT_EQ(after[2], current[2]) << "a DONE game is not started again";
}

TEST_F(CourtLifecycle, EndingRecordsTheGameOnceAndLeavesItDoneOnCourt) {
  const CourtMatch playing = started(four("g1", 2, {"m1", "m2", "m3", "m4"}));
  const std::vector<CourtMatch> current{freeOn(1), playing};

  // Ends court 2's game with an empty history, so a record is expected.
  const auto ended = endGame(current, {}, 2, kAt, random);
  ASSERT_TRUE(ended);
  EXPECT_EQ(domain::courtPhase(ended->current[1]), CourtPhase::Done);
  EXPECT_EQ(ended->current[1].endedAt, kAt);
  EXPECT_EQ(ended->current[1].awaitingNextPromotion, true);
  ASSERT_TRUE(ended->record);
  EXPECT_EQ(ended->record->matchId, "g1");
  EXPECT_EQ(ended->record->courtNumber, 2);
  EXPECT_EQ(ended->record->startedAt, *playing.startedAt);
  EXPECT_EQ(ended->record->endedAt, kAt);
  EXPECT_EQ(ended->record->completedAt, kAt);
  EXPECT_EQ(ended->record->teamB, playing.teamB);
  // The record id starts with "history-" and kAt in milliseconds. The rest of the id is not
  // checked.
  EXPECT_EQ(ended->record->id.rfind("history-1700000000000-", 0), 0u);

  EXPECT_FALSE(endGame(ended->current, {*ended->record}, 2, kAt + 1, random))
      << "a DONE game cannot end twice";
  EXPECT_FALSE(endGame(current, {}, 1, kAt, random)) << "a free court";
  // Ending the still-playing game again succeeds on the court, but no second record is made
  // because the history already has "g1".
  const auto again = endGame(current, {*ended->record}, 2, kAt + 5, random);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->record) << "the history already holds this match id";
  CourtMatch untyped = playing;
  untyped.gameType.reset();
  // A game with no game type ends without a record.
  EXPECT_FALSE(endGame({untyped}, {}, 2, kAt, random)->record);
}

TEST_F(CourtLifecycle, PromotionCarriesOriginAndAdjustmentMarksAndClearsTheBypass) {
  CourtMatch waiting = direct("next", 1, {"m5", "m6", "m7", "m8"});
  waiting.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  waiting.adjustmentPlayerNames = std::vector<std::string>{"선수-m8"};
  CourtMatch done = ended(four("old", 1, {"m1", "m2", "m3", "m4"}));
  done.bypassForMatchId = "blocked";
  board = BoardValue{std::vector{done, freeOn(2)},
                     {{1, {waiting, four("later", 1, {"m9", "m10", "m11", "m12"})}}, {2, {}}}};

  // Promotes "next", the head of court 1's queue, onto court 1, whose game is DONE. Its adjustment
  // marks travel with it, while the old game's bypass mark is dropped.
  const auto promoted = promotedBoard(board, {1, "next", std::nullopt, std::nullopt});
  ASSERT_TRUE(promoted);
  const CourtMatch& ready = (*promoted->matches)[0];
  EXPECT_EQ(ready.id, "next");
  EXPECT_EQ(domain::courtPhase(ready), CourtPhase::Ready);
  EXPECT_EQ(ready.origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(ready.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(ready.adjustmentPlayerNames, waiting.adjustmentPlayerNames);
  EXPECT_FALSE(ready.bypassForMatchId);
  EXPECT_EQ(ready.awaitingNextPromotion, false);
  // Court 1's queue drops from two games to one, as "next" has left it.
  EXPECT_EQ(promoted->queues.at(1).size(), 1u);

  // This promotion moves "later" from court 1's queue onto free court 2 and marks it as bypassing
  // "next". "next" stays at the front of court 1's queue.
  const auto fromOtherCourt = promotedBoard(board, {2, "later", 1, std::string("next")});
  ASSERT_TRUE(fromOtherCourt);
  EXPECT_EQ((*fromOtherCourt->matches)[1].courtNumber, 2);
  EXPECT_EQ((*fromOtherCourt->matches)[1].bypassForMatchId, "next");
  EXPECT_EQ(fromOtherCourt->queues.at(1).front().id, "next");
  // A match id not found in the queue gives no promotion.
  EXPECT_FALSE(promotedBoard(board, {1, "missing", std::nullopt, std::nullopt}));
}

class Blocking : public BoardTest {
 protected:
  Blocking() {
    roster = testing::menAndWomen(16, 0);
    roster.push_back(withStatus(man("rest"), ParticipantStatus::Resting));
    roster.push_back(withStatus(man("left"), ParticipantStatus::Left));
  }
};

TEST_F(Blocking, HeadBlockGivesTheFirstReasonInItsOrder) {
  const std::vector<CourtMatch> current{freeOn(1), started(four("p", 2, {"m1", "m2", "m3", "m4"})),
                                        four("r", 3, {"m5", "m6", "m7", "m8"})};
  // m9 counts as reserved, so only a direct game may hold him.
  const std::set<std::string> reserved{"m9"};
  CourtMatch needed = four("n", 1, {"m10", "m11", "m12", "m13"});
  needed.adjustmentStatus = domain::AdjustmentStatus::Needed;
  struct Case {
    const char* what;
    CourtMatch game;
    std::optional<HeadBlock> block;
  };
  // The order of the cases shows which check wins: an adjustment, then a reservation, then a busy
  // court, then player status. In "busy before status", m5's READY game on court 3 is reported
  // before the resting player, and the number is that court. A game on the very court holding m5
  // is not blocked by him.
  const Case cases[] = {
      {"free to go", four("g", 1, {"m10", "m11", "m12", "m13"}), std::nullopt},
      {"marked needed", needed, HeadBlock{HeadBlockKind::Adjustment, "", 0}},
      {"three players", game("g", 1, {man("m10")}, {man("m11"), man("m12")}),
       HeadBlock{HeadBlockKind::Adjustment, "", 0}},
      {"reserved before busy", four("g", 1, {"m1", "m9", "m12", "m13"}),
       HeadBlock{HeadBlockKind::ManualReservation, "m9", 0}},
      {"a direct game may hold reserved players", direct("g", 1, {"m9", "m10", "m11", "m12"}),
       std::nullopt},
      {"busy before status", four("g", 1, {"rest", "m11", "m12", "m5"}),
       HeadBlock{HeadBlockKind::Court, "", 3}},
      {"busy on its own court does not count", four("g", 3, {"m5", "m11", "m12", "m13"}),
       std::nullopt},
      {"resting", four("g", 1, {"m10", "rest", "m12", "left"}),
       HeadBlock{HeadBlockKind::Status, "rest", 0}},
      {"not on the roster", game("g", 1, {man("m10"), man("x")}, {man("m12"), man("m13")}),
       HeadBlock{HeadBlockKind::Status, "x", 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(headBlock(c.game.courtNumber, c.game, current, roster, reserved), c.block) << c.what;
  }
}

TEST_F(Blocking, PromotionDecisionTable) {
  const std::vector<CourtMatch> current{freeOn(1), started(four("p", 2, {"m1", "m2", "m3", "m4"}))};
  const CourtMatch ready = four("ok", 1, {"m10", "m11", "m12", "m13"});
  const CourtMatch blockedAuto = four("ba", 1, {"m1", "rest", "m14", "m15"});
  const CourtMatch blockedDirect = direct("bd", 1, {"m1", "m14", "m15", "m16"});
  struct Case {
    const char* what;
    std::vector<CourtMatch> queue;
    PromotionKind kind;
    std::size_t index;
    std::vector<std::string> blocked;
  };
  // An automatic head blocked by m1, who is in play on court 2, and by "rest" is replaced by a
  // ready automatic game. A direct head is never replaced. If a ready game waits behind it, a
  // bypass to that game is offered at its index; if not, the queue waits. An empty queue gives no
  // decision at all.
  const Case cases[] = {
      {"free head", {ready}, PromotionKind::PromoteHead, 0, {}},
      {"blocked automatic head",
       {blockedAuto, ready},
       PromotionKind::ReplaceAutomatic,
       0,
       {"m1", "rest"}},
      {"blocked direct head, ready automatic behind",
       {blockedDirect, blockedAuto, ready},
       PromotionKind::OfferDirectBypass,
       2,
       {}},
      {"blocked direct head, nothing ready",
       {blockedDirect, blockedAuto},
       PromotionKind::WaitForDirect,
       0,
       {}},
  };
  for (const auto& c : cases) {
    const auto decision = decidePromotion(1, c.queue, current, roster, {});
    ASSERT_TRUE(decision) << c.what;
    EXPECT_EQ(decision->kind, c.kind) << c.what;
    EXPECT_EQ(decision->index, c.index) << c.what;
    EXPECT_EQ(decision->blockedPlayerIds, c.blocked) << c.what;
  }
  EXPECT_FALSE(decidePromotion(1, {}, current, roster, {}));
}

TEST_F(Blocking, BlockReportListsEachBlockedPlayersCausesInOrder) {
  const std::vector<CourtMatch> current{freeOn(1), four("r", 2, {"rest", "m2", "m3", "m4"})};
  CourtMatch g = game("g", 1, {person("rest"), person("m9")}, {man("gone")});
  g.adjustmentStatus = domain::AdjustmentStatus::Needed;
  // The game holds "rest" and m9 in TEAM A and "gone", who is not on the roster, in TEAM B, so one
  // of four places is empty. The map ties m9's reservation to court 4.
  const auto report = blockReportFor(1, g, current, roster, {"m9"}, {{"m9", 4}});
  EXPECT_EQ(report.vacancyCount, 1);
  EXPECT_TRUE(report.adjustmentNeeded);
  ASSERT_EQ(report.playerBlocks.size(), 3u);
  // "rest" has two causes, in this order: a READY game on court 2 and a resting status.
  EXPECT_EQ(
      report.playerBlocks[0].causes,
      (std::vector<BlockCause>{{BlockCauseKind::CourtReady, 2}, {BlockCauseKind::Resting, {}}}));
  EXPECT_EQ(report.playerBlocks[1].causes,
            (std::vector<BlockCause>{{BlockCauseKind::ManualReservation, 4}}));
  EXPECT_EQ(report.playerBlocks[2].causes,
            (std::vector<BlockCause>{{BlockCauseKind::Missing, {}}}));
}

}  // namespace
}  // namespace plumora::board
