/*
 * Exercises queue edits: movedWaitingGame shifts a waiting game by one place and
 * deletedWaitingGame removes one, each returning no value for an invalid request. After an edit, a
 * direct game at the head of a queue is an active reservation. Its players leave other games, and
 * automatic games left short are refilled from free participants, with the names recorded in the
 * edit's report. releaseReservedPlayers runs that refill on its own, and boardFacts with
 * waitingGameBadges turn a board into display facts.
 */
#include "board/queue_edit.h"

#include "board/board_facts.h"
#include "board_fixture.h"

namespace plumora::board {
namespace {

// Court 1 plays; behind it an automatic game and a direct game not yet active. Court 2
// has an active direct reservation and an automatic game. m11 and m12 are spare men.
class QueueEdits : public BoardTest {
 protected:
  // D1 and D2 share m3, and A2 holds m4, who is also in D1. At first only D2 heads its queue, so
  // only D2 is active.
  QueueEdits() {
    roster = testing::menAndWomen(12, 8);
    board = {
        std::vector{started(four("p1", 1, {"m9", "w7", "m10", "w8"})), freeOn(2)},
        {{1, {four("A1", 1, {"m1", "w1", "m2", "w2"}), direct("D1", 1, {"m3", "w3", "m4", "w4"})}},
         {2,
          {direct("D2", 2, {"m3", "m5", "m6", "m7"}), four("A2", 2, {"m4", "w5", "m8", "w6"})}}}};
  }

  // at() throws if the court has no queue.
  const CourtMatch& queued(const QueueEdit& edit, int court, std::size_t i) const {
    return edit.board.queues.at(court)[i];
  }

  // The expected state once D1 heads court 1 and is active alongside D2.
  void expectActiveOnCourt1(const QueueEdit& edit) {
    EXPECT_EQ(queued(edit, 1, 0).id, "D1");
    const CourtMatch& d2 = queued(edit, 2, 0);
    EXPECT_EQ(playerIds(d2), ids({"m1", "m5", "m6", "m7"})) << "m3 left the other direct game";
    EXPECT_EQ(d2.origin, domain::MatchOrigin::Manual);
    EXPECT_EQ(d2.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
    EXPECT_EQ(d2.gameType, domain::GameType::Mens);
    EXPECT_EQ(d2.adjustmentPlayerNames, ids({"선수-m1"}));
    // m1 is now reserved by D2 and m4 by D1: both automatic games were refilled.
    EXPECT_EQ(playerIds(queued(edit, 2, 1)), ids({"m11", "w5", "m8", "w6"}));
    const auto& a1 = edit.board.queues.at(1);
    const auto found = std::find_if(a1.begin(), a1.end(), [](auto& g) { return g.id == "A1"; });
    ASSERT_NE(found, a1.end());
    EXPECT_EQ(playerIds(*found), ids({"m12", "w1", "m2", "w2"}));
    EXPECT_EQ(found->gameType, domain::GameType::Mixed);
    // The names are put in this order: m1 into D2, m11 into A2, m12 into A1.
    EXPECT_EQ(edit.report.namesPutIn, ids({"선수-m1", "선수-m11", "선수-m12"}));
    EXPECT_EQ(edit.report.neededGames, 0);
  }
};

TEST_F(QueueEdits, MovingADirectGameToTheFrontActivatesItsReservation) {
  // On court 1, the game at index 1 (D1) moves one place toward the front.
  const auto edit = movedWaitingGame(evening(), board, 1, 1, -1, random);
  ASSERT_TRUE(edit);
  expectActiveOnCourt1(*edit);
  EXPECT_EQ(queued(*edit, 1, 1).id, "A1");
  // Queue edits leave the current games alone.
  EXPECT_EQ(*edit->board.matches, *board.matches);
  const auto reserved = reservedPlayersInOrder(edit->board.queues);
  // Reserved players are listed queue by queue: court 1's head D1 first, then D2.
  EXPECT_EQ(reserved, ids({"m3", "w3", "m4", "w4", "m1", "m5", "m6", "m7"}));

  // And back: D1 is no longer first, so its players are free for automatic games.
  const auto back = movedWaitingGame(evening(), edit->board, 1, 0, +1, random);
  ASSERT_TRUE(back);
  EXPECT_EQ(queued(*back, 1, 1).id, "D1");
  EXPECT_EQ(reservedPlayersInOrder(back->board.queues), ids({"m1", "m5", "m6", "m7"}));
  EXPECT_EQ(back->board.queues.at(2), edit->board.queues.at(2)) << "nothing else to refill";
}

TEST_F(QueueEdits, DeletingTheFirstGameActivatesADirectGameBehindIt) {
  // Deletes A1 at index 0 of court 1.
  const auto edit = deletedWaitingGame(evening(), board, 1, 0, random);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->board.queues.at(1).size(), 1u);
  EXPECT_EQ(queued(*edit, 1, 0).id, "D1");
  EXPECT_EQ(playerIds(queued(*edit, 2, 0)), ids({"m1", "m5", "m6", "m7"}));
  EXPECT_EQ(playerIds(queued(*edit, 2, 1)), ids({"m2", "w5", "m8", "w6"}))
      << "with A1 gone, m2 no longer plays alongside and is the best-ranked free man";
}

TEST_F(QueueEdits, MovesAndDeletesOutsideTheQueueDoNothing) {
  // No value comes back for any of these: moving the head up, moving the last game down, an index
  // past the end, a court without a queue, a step other than ±1, deleting past the end, or
  // deleting on an unknown court.
  EXPECT_FALSE(movedWaitingGame(evening(), board, 1, 0, -1, random));
  EXPECT_FALSE(movedWaitingGame(evening(), board, 1, 1, +1, random));
  EXPECT_FALSE(movedWaitingGame(evening(), board, 1, 5, -1, random));
  EXPECT_FALSE(movedWaitingGame(evening(), board, 3, 0, +1, random));
  EXPECT_FALSE(movedWaitingGame(evening(), board, 1, 0, 2, random));
  EXPECT_FALSE(deletedWaitingGame(evening(), board, 1, 2, random));
  EXPECT_FALSE(deletedWaitingGame(evening(), board, 9, 0, random));
}

TEST_F(QueueEdits, ARefillThatFindsNobodyLeavesTheGameShortAndCountsIt) {
  // Without the spare men nobody of the right gender is left for court 2's game.
  roster.erase(std::remove_if(roster.begin(), roster.end(),
                              [](const Participant& p) { return p.id == "m11" || p.id == "m12"; }),
               roster.end());
  const auto edit = movedWaitingGame(evening(), board, 1, 1, -1, random);
  ASSERT_TRUE(edit);
  const CourtMatch& short2 = queued(*edit, 2, 1);
  EXPECT_EQ(playerIds(short2), ids({"w5", "m8", "w6"}));
  EXPECT_EQ(short2.adjustmentStatus, domain::AdjustmentStatus::Needed);
  EXPECT_FALSE(short2.gameType);
  EXPECT_EQ(short2.origin, domain::MatchOrigin::Automatic);
  // A1 lost m1 to D2 and A2 lost m4 to D1, and neither can be refilled, so the count is 2.
  EXPECT_EQ(edit->report.neededGames, 2);

  const auto facts = boardFacts(edit->board, roster);
  EXPECT_EQ(facts.neededGames, 2);
  // courts[1] is court 2, and its queue[1] is A2.
  const auto& badges = waitingGameBadges(facts.courts[1].queue[1]);
  // A single badge counts the one open place.
  ASSERT_EQ(badges.size(), 1u);
  EXPECT_EQ(badges[0].text, "⚠ 1명");
}

TEST_F(QueueEdits, ReleaseNeverGivesAFirstGameSomeoneFromAnotherQueuesFirstGame) {
  // m1 is reserved; court 2's first game needs a man; m5 heads court 1's queue.
  domain::CourtQueues queues{{1, {four("head1", 1, {"m5", "w1", "m6", "w2"})}},
                             {2, {four("head2", 2, {"m1", "w3", "m2", "w4"})}},
                             {3, {four("head3", 3, {"m3", "w5", "m4", "w6"})}}};
  // m1 and m3 are reserved and m7 is busy. The roster is passed through a callback that returns a
  // reference.
  const auto released = releaseReservedPlayers(
      queues, {"m1", "m3"}, {"m7"}, [this]() -> const auto& { return roster; });
  EXPECT_TRUE(released.changed);
  EXPECT_EQ(playerIds(released.queues.at(2)[0]), ids({"m8", "w3", "m2", "w4"}))
      << "m5 and m6 head court 1, m7 is busy";
  EXPECT_EQ(playerIds(released.queues.at(3)[0]), ids({"m9", "w5", "m4", "w6"}))
      << "m8 now heads court 2";
  EXPECT_EQ(released.report.namesPutIn, ids({"선수-m8", "선수-m9"}));
  // Court 1's head holds no reserved player and is left as it was.
  EXPECT_EQ(released.queues.at(1), queues.at(1));
}

TEST_F(QueueEdits, BoardFactsShowPhasesReservationsAndTheBadges) {
  const auto facts = boardFacts(board, roster);
  ASSERT_EQ(facts.courts.size(), 2u);
  EXPECT_EQ(facts.courts[0].phase, CourtPhase::Playing);
  // Court 1 is playing, so promotion is shown but disabled, while the free court 2 can be
  // promoted.
  EXPECT_TRUE(facts.courts[0].promoteShown);
  EXPECT_FALSE(facts.courts[0].promoteEnabled);
  EXPECT_TRUE(facts.courts[1].promoteEnabled);
  EXPECT_TRUE(facts.anyPlaying);
  // m3 is reserved by D2, the active head on court 2, not by D1.
  EXPECT_EQ(facts.reservedCourtOf.at("m3"), 2);
  // D1 is direct but not first, so it gets the pre-reservation badge with its tooltip. D2 at the
  // head gets the active reservation badge instead.
  EXPECT_EQ(waitingGameBadges(facts.courts[0].queue[1]),
            (std::vector<Badge>{{"✦ 직접", ""},
                                {"◌ 예약 전", "표시된 순번이 될 때 예약이 활성화됩니다"}}));
  EXPECT_EQ(
      waitingGameBadges(facts.courts[1].queue[0]),
      (std::vector<Badge>{{"✦ 직접", ""},
                          {"⏳ 예약", "첫 순번 직접대진: 네 선수가 새 자동게임에서 보호됩니다"}}));
  EXPECT_TRUE(waitingGameBadges(facts.courts[1].queue[1]).empty());
  // A hand-built WaitingGameFacts with only refilledCount set to 2 yields one refill badge showing
  // 2.
  WaitingGameFacts refilled;
  refilled.refilledCount = 2;
  EXPECT_EQ(waitingGameBadges(refilled), (std::vector<Badge>{{"↻ 보충 2", ""}}));
}

}  // namespace
}  // namespace plumora::board
