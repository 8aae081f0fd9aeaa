/*
 * Exercises findReadyFallback, which picks a waiting automatic game for court 1 when its first
 * waiting game cannot go on. The result gives the game and its id, the mode, and the source court
 * with its one-based queue position, or no value. The mode is SameCourtBypass when the game comes
 * from the court's own queue and CrossCourtMove otherwise. The table ranks candidates by own queue
 * first, then queue position, then the earliest start of the offering court's game in play, and
 * last by the lower court number. A playing court ranks before a READY or free one.
 */
#include "board/blocked_games.h"
#include "board_fixture.h"

namespace plumora::board {
namespace {

// Court 1 has ended; its first waiting game holds m1, who plays on court 2 in every
// case, so it cannot go on court. Which ready game goes first instead?
class ReadyFallbacks : public BoardTest {
 protected:
  ReadyFallbacks() {
    // m1 to m40 cover every four built by men(). "rest" is resting, so any game holding it is
    // blocked.
    roster = testing::menAndWomen(40, 0);
    roster.push_back(withStatus(man("rest"), ParticipantStatus::Resting));
  }

  // Builds four consecutive men from first; for example, first 9 gives m9, m10, m11 and m12.
  CourtMatch men(std::string id, int court, int first) const {
    const auto m = [](int n) { return "m" + std::to_string(n); };
    return four(std::move(id), court, {m(first), m(first + 1), m(first + 2), m(first + 3)});
  }

  // m1 plays on court 2 in every case (c2 starts at m1), so this head is always blocked.
  CourtMatch blockedHead() const { return four("head", 1, {"m1", "m37", "m38", "m39"}); }
};

TEST_F(ReadyFallbacks, TheOwnQueueFirstThenTheLowestPositionThenTheEarliestStartThenTheCourt) {
  // early started 1'200'000 ms before kAt and late 300'000 ms before it, so early is the older
  // start.
  const domain::Millis early = kAt - 1'200'000;
  const domain::Millis late = kAt - 300'000;
  // c1 uses m33 to m36, so court 1's ended game touches no queued player.
  const CourtMatch court1 = ended(men("c1", 1, 33));
  // directBehind shares m21 with q3 (m21 to m24), which keeps q3 at its queue's head. The Needed
  // copy below does not.
  CourtMatch directBehind = direct("d", 3, {"m21", "m30", "m31", "m32"});
  CourtMatch neededBehind = directBehind;
  neededBehind.adjustmentStatus = domain::AdjustmentStatus::Needed;
  struct Case {
    const char* what;
    std::vector<CourtMatch> current;
    domain::CourtQueues queues;
    std::optional<std::pair<std::string, FallbackMode>> fallback;
    // Left at 0 where no fallback is expected.
    int sourceCourt = 0;
    int sourceNumber = 0;
  };
  // "own" sits second in court 1's queue, so its position is reported as 2. In the lower-position
  // case b2 uses m5 to m8, whom c3 is playing, so b2 is passed over. That puts q2 at position 2
  // against q3 at position 1, and q3 wins despite court 3's later start.
  const Case cases[] = {
      {"the court's own later game before any other court's",
       {court1, started(men("c2", 2, 1), early), started(men("c3", 3, 5), early)},
       {{1, {blockedHead(), men("own", 1, 9)}}, {2, {}}, {3, {men("other", 3, 13)}}},
       std::pair{"own", FallbackMode::SameCourtBypass},
       1,
       2},
      {"the court whose game in play started earlier",
       {court1, started(men("c2", 2, 1), late), started(men("c3", 3, 5), early)},
       {{1, {blockedHead()}}, {2, {men("q2", 2, 9)}}, {3, {men("q3", 3, 13)}}},
       std::pair{"q3", FallbackMode::CrossCourtMove},
       3,
       1},
      {"a court in play before a READY court",
       {court1, started(men("c2", 2, 1), late), men("c3", 3, 5)},
       {{1, {blockedHead()}}, {2, {men("q2", 2, 9)}}, {3, {men("q3", 3, 13)}}},
       std::pair{"q2", FallbackMode::CrossCourtMove},
       2,
       1},
      {"a court in play before a free court",
       {court1, started(men("c2", 2, 1), late), freeOn(3), started(men("c4", 4, 5), late)},
       {{1, {blockedHead()}}, {2, {}}, {3, {men("q3", 3, 13)}}, {4, {men("q4", 4, 17)}}},
       std::pair{"q4", FallbackMode::CrossCourtMove},
       4,
       1},
      {"equal start times: the lower court",
       {court1, started(men("c2", 2, 1), early), started(men("c3", 3, 5), early),
        started(men("c4", 4, 25), early)},
       {{1, {blockedHead()}}, {2, {}}, {3, {men("q3", 3, 13)}}, {4, {men("q4", 4, 17)}}},
       std::pair{"q3", FallbackMode::CrossCourtMove},
       3,
       1},
      {"neither offering court has a game in play: the lower court",
       {court1, started(men("c2", 2, 1), early), freeOn(3), ended(men("c4", 4, 25))},
       {{1, {blockedHead()}}, {2, {}}, {3, {men("q3", 3, 13)}}, {4, {men("q4", 4, 17)}}},
       std::pair{"q3", FallbackMode::CrossCourtMove},
       3,
       1},
      {"the lower position beats the earlier start",
       {court1, started(men("c2", 2, 1), early), started(men("c3", 3, 5), late)},
       {{1, {blockedHead()}}, {2, {men("b2", 2, 5), men("q2", 2, 9)}}, {3, {men("q3", 3, 13)}}},
       std::pair{"q3", FallbackMode::CrossCourtMove},
       3,
       1},
      {"a first game stays when the direct game behind it shares a player",
       {court1, started(men("c2", 2, 1), early), freeOn(3)},
       {{1, {blockedHead()}}, {2, {}}, {3, {men("q3", 3, 21), directBehind, men("later", 3, 13)}}},
       std::pair{"later", FallbackMode::CrossCourtMove},
       3,
       3},
      {"unless that direct game is marked needed",
       {court1, started(men("c2", 2, 1), early), freeOn(3)},
       {{1, {blockedHead()}}, {2, {}}, {3, {men("q3", 3, 21), neededBehind}}},
       std::pair{"q3", FallbackMode::CrossCourtMove},
       3,
       1},
      {"direct, blocked and short games never go first",
       {court1, started(men("c2", 2, 1), early), freeOn(3)},
       {{1, {blockedHead(), direct("own-direct", 1, {"m9", "m10", "m11", "m12"})}},
        {2, {}},
        {3,
         {four("resting", 3, {"m13", "m14", "m15", "rest"}),
          four("busy", 3, {"m2", "m17", "m18", "m19"}),
          game("short", 3, {man("m20"), man("m21")}, {man("m22")})}}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    // Court 1 is the court seeking a game, with no reserved players.
    const auto fallback = findReadyFallback(1, c.queues, c.current, roster, {});
    ASSERT_EQ(fallback.has_value(), c.fallback.has_value()) << c.what;
    if (!fallback) continue;
    EXPECT_EQ(fallback->automaticMatchId, c.fallback->first) << c.what;
    EXPECT_EQ(fallback->mode, c.fallback->second) << c.what;
    EXPECT_EQ(fallback->sourceCourtNumber, c.sourceCourt) << c.what;
    // Queue positions are one-based.
    EXPECT_EQ(fallback->sourceQueueNumber, c.sourceNumber) << c.what;
    EXPECT_EQ(fallback->game.id, c.fallback->first) << c.what;
  }
}

TEST_F(ReadyFallbacks, AReservedPlayerKeepsAnAutomaticGameBack) {
  const std::vector<CourtMatch> current{ended(men("c1", 1, 33)), freeOn(2)};
  const domain::CourtQueues queues{{1, {blockedHead(), men("own", 1, 9)}}, {2, {}}};
  // m10 is reserved and sits in "own" (m9 to m12), so no game qualifies. m20 is in no queued game,
  // so "own" is offered.
  EXPECT_FALSE(findReadyFallback(1, queues, current, roster, {"m10"}));
  EXPECT_TRUE(findReadyFallback(1, queues, current, roster, {"m20"}));
}

}  // namespace
}  // namespace plumora::board
