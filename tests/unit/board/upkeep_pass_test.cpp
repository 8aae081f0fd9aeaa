/*
 * Tests the upkeep pass that fills free courts from their queues. Each case sets `board` and then
 * calls `pass()`, which hands the board, the roster and two callbacks to `upkeepPass`. The
 * callbacks record what the pass asked for: `firstCareAsked` counts requests for the first-care
 * order, and the `fresh*` fields capture the arguments of the request for a fresh game, which
 * returns whatever `fresh` holds. An empty result means the pass had nothing to change.
 */
#include "board/upkeep_pass.h"

#include "board_fixture.h"

namespace plumora::board {
namespace {

class Upkeep : public BoardTest {
 protected:
  // The roster from `menAndWomen` plus one resting man "rest"; a game holding him cannot start,
  // which the bypass test relies on.
  Upkeep() {
    roster = testing::menAndWomen(24, 0);
    roster.push_back(withStatus(man("rest"), ParticipantStatus::Resting));
  }

  // Builds a new input on every call, so a test may change `board` or `fresh` between passes. The
  // first callback returns `roster` as the first-care order; the second records its court,
  // excluded ids and context size, then returns `fresh`.
  std::optional<UpkeepPass> pass() {
    UpkeepInput input{board, roster, kAt,
                      [this]() -> const std::vector<Participant>& {
                        ++firstCareAsked;
                        return roster;
                      },
                      [this](int court, const std::set<std::string>& excluded,
                             const std::vector<std::vector<std::string>>&,
                             const std::vector<CourtMatch>& context) -> std::optional<CourtMatch> {
                        freshAskedFor.push_back(court);
                        freshExcluded = excluded;
                        freshContextSize = context.size();
                        return fresh;
                      }};
    return upkeepPass(input);
  }

  // Reads the i-th court entry of the pass's board; `matches` must be present, which holds
  // whenever the pass returned a value.
  const CourtMatch& onCourt(const UpkeepPass& p, std::size_t i) const {
    return (*p.board.matches)[i];
  }

  // Returned by the fresh-game callback; left empty, the callback offers no game.
  std::optional<CourtMatch> fresh;
  std::vector<int> freshAskedFor;
  std::set<std::string> freshExcluded;
  std::size_t freshContextSize = 0;
  int firstCareAsked = 0;
};

TEST_F(Upkeep, AFreeCourtStartsItsFirstUnblockedGameAtOnce) {
  board = {
      std::vector{freeOn(1), four("r", 2, {"m9", "m10", "m11", "m12"})},
      {{1, {four("next", 1, {"m1", "m2", "m3", "m4"}), four("after", 1, {"m5", "m6", "m7", "m8"})}},
       {2, {}}}};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(onCourt(*p, 0).id, "next");
  EXPECT_EQ(onCourt(*p, 0).startedAt, kAt);
  EXPECT_EQ(domain::courtPhase(onCourt(*p, 0)), CourtPhase::Playing);
  EXPECT_FALSE(onCourt(*p, 0).bypassForMatchId);
  // Starting "next" removes it from court 1's queue, so "after" moves to the front.
  EXPECT_EQ(p->board.queues.at(1).front().id, "after");
  EXPECT_EQ(p->starts, (std::vector<UpkeepStart>{{1, UpkeepStartKind::Ordinary}}));
  EXPECT_EQ(onCourt(*p, 1), (*board.matches)[1]) << "a READY court is left alone";
  EXPECT_EQ(firstCareAsked, 0) << "no release was needed";
}

TEST_F(Upkeep, ADoneCourtWaitingForItsPromotionIsNeverFilled) {
  CourtMatch done = ended(four("d", 1, {"m9", "m10", "m11", "m12"}));
  board = {std::vector{done}, {{1, {four("next", 1, {"m1", "m2", "m3", "m4"})}}}};
  // An ended game waiting for its promotion keeps the court closed, so the pass finds nothing to
  // do.
  EXPECT_FALSE(pass());
  // A court freed from DONE by a removal keeps waiting for the operator.
  CourtMatch freed = freeOn(1);
  freed.awaitingNextPromotion = true;
  board.matches = std::vector{freed};
  EXPECT_FALSE(pass());
  // Only old stored boards hold DONE without the wait; they are filled.
  done.awaitingNextPromotion = false;
  board.matches = std::vector{done};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(onCourt(*p, 0).id, "next");
}

TEST_F(Upkeep, AReadyAutomaticGameGoesAheadOfABlockedDirectFirstGame) {
  const CourtMatch blockedDirect = direct("direct", 1, {"m1", "m2", "m3", "m4"});
  // m1 is playing on court 2, which blocks "direct"; m9 is also there, which blocks
  // "also-blocked". Only "ready" can start, and it records which game it went ahead of.
  board = {std::vector{freeOn(1), started(four("p", 2, {"m1", "m9", "m10", "m11"}))},
           {{1,
             {blockedDirect, four("also-blocked", 1, {"m9", "m5", "m6", "m7"}),
              four("ready", 1, {"m12", "m13", "m14", "m15"})}},
            {2, {}}}};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(onCourt(*p, 0).id, "ready");
  EXPECT_EQ(onCourt(*p, 0).bypassForMatchId, "direct");
  EXPECT_EQ(p->board.queues.at(1).front().id, "direct") << "the direct game keeps its place";
  EXPECT_EQ(p->starts, (std::vector<UpkeepStart>{{1, UpkeepStartKind::BypassOfDirect}}));
  EXPECT_TRUE(freshAskedFor.empty());
}

TEST_F(Upkeep, ABlockedAutomaticFirstGameIsBypassedToo) {
  board = {std::vector{freeOn(1)},
           {{1,
             {four("blocked", 1, {"rest", "m2", "m3", "m4"}),
              four("ready", 1, {"m12", "m13", "m14", "m15"})}}}};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(onCourt(*p, 0).bypassForMatchId, "blocked");
  EXPECT_EQ(p->starts, (std::vector<UpkeepStart>{{1, UpkeepStartKind::BypassOfAutomatic}}));
  // With a waiting game that can start, the fresh-game callback is not consulted.
  EXPECT_TRUE(freshAskedFor.empty()) << "fresh games only stand in for direct games";
}

TEST_F(Upkeep, AFreshAutomaticGameStandsInForABlockedDirectGameWithNothingBehind) {
  // Court 1's queue holds only a direct game that m1 blocks, so nothing behind it can go ahead and
  // a fresh game is requested.
  board = {std::vector{freeOn(1), started(four("p", 2, {"m1", "m9", "m10", "m11"}))},
           {{1, {direct("direct", 1, {"m1", "m2", "m3", "m4"})}},
            {2, {four("w2", 2, {"m20", "m21", "m22", "m23"})}}}};
  fresh = four("fresh", 1, {"m12", "m13", "m14", "m15"});
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(freshAskedFor, std::vector<int>{1});
  // m1..m4 are reserved by the waiting direct game, and m9..m11 are busy on court 2 with m1.
  EXPECT_EQ(freshExcluded, (std::set<std::string>{"m1", "m2", "m3", "m4", "m9", "m10", "m11"}))
      << "reserved and busy players are left out";
  // Two board entries (the free court and "p") plus two waiting games ("direct", "w2") give 4.
  EXPECT_EQ(freshContextSize, 4u) << "current games and every waiting game";
  EXPECT_EQ(onCourt(*p, 0).id, "fresh");
  EXPECT_EQ(onCourt(*p, 0).origin, domain::MatchOrigin::Automatic);
  EXPECT_EQ(onCourt(*p, 0).startedAt, kAt);
  EXPECT_EQ(onCourt(*p, 0).bypassForMatchId, "direct");
  EXPECT_EQ(p->board.queues.at(1).front().id, "direct");
  EXPECT_EQ(p->starts, (std::vector<UpkeepStart>{{1, UpkeepStartKind::BypassOfDirect}}));

  // m9 is playing on court 2, so this offer is refused and the pass has nothing to apply.
  fresh = four("fresh", 1, {"m9", "m13", "m14", "m15"});
  EXPECT_FALSE(pass()) << "a fresh game holding a busy player is not put on court";
  fresh.reset();
  EXPECT_FALSE(pass());
}

TEST_F(Upkeep, TwoFreeCourtsNeverStartTheSamePlayer) {
  // Courts are handled in order within one pass: after "a" takes m4 on court 1, "b" on court 2 is
  // blocked and "c" starts in its place.
  board = {
      std::vector{freeOn(1), freeOn(2)},
      {{1, {four("a", 1, {"m1", "m2", "m3", "m4"})}},
       {2, {four("b", 2, {"m4", "m5", "m6", "m7"}), four("c", 2, {"m8", "m9", "m10", "m11"})}}}};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_EQ(onCourt(*p, 0).id, "a");
  EXPECT_EQ(onCourt(*p, 1).id, "c") << "b's m4 went on court 1 in this pass";
  EXPECT_EQ(onCourt(*p, 1).bypassForMatchId, "b");
}

TEST_F(Upkeep, ReservedPlayersLeaveAutomaticWaitingGamesWithoutAStart) {
  // Court 1 is busy, so nothing starts; m1 is shared by the direct game and the automatic game
  // behind it. The automatic game loses m1 instead.
  board = {std::vector{started(four("p", 1, {"m20", "m21", "m22", "m23"}))},
           {{1,
             {direct("direct", 1, {"m1", "m2", "m3", "m4"}),
              four("auto", 1, {"m1", "m5", "m6", "m7"})}}}};
  const auto p = pass();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->released);
  EXPECT_TRUE(p->starts.empty());
  const CourtMatch& refilled = p->board.queues.at(1)[1];
  // Walking the roster order, m1..m4 are reserved and m5..m7 are already in the game, so m8 is the
  // first man who can be put in.
  EXPECT_EQ(playerIds(refilled), ids({"m8", "m5", "m6", "m7"}))
      << "the first available man in first-care order who is free and not reserved";
  EXPECT_EQ(refilled.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(p->releaseReport.namesPutIn, ids({"선수-m8"}));
  // Replacing a player is the one case here that asks for the first-care order.
  EXPECT_EQ(firstCareAsked, 1);
}

TEST_F(Upkeep, NothingToDoGivesNoPass) {
  board = {std::vector{four("r", 1, {"m1", "m2", "m3", "m4"})}, {{1, {}}}};
  EXPECT_FALSE(pass());
  // A board with no matches at all also gives no pass.
  board = {std::nullopt, {}};
  EXPECT_FALSE(pass());
}

}  // namespace
}  // namespace plumora::board
