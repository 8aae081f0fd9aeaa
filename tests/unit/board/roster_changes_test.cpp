/*
 * Exercises boardAfterRosterChange and pinsAfterRosterChange. boardAfterRosterChange returns the
 * board after a participant is set away or removed, or no value when the board does not involve
 * them. A READY game holding them becomes a free court, a playing or ended one is freed only on
 * removal, and every waiting game holding them leaves its queue. Freed courts keep their identity
 * and promotion flag but lose players, type and times. pinsAfterRosterChange derives the new pins
 * from the boards before and after.
 */
#include "board/roster_changes.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;
using testing::mixedGame;

// Court 1 READY with a1, court 2 PLAYING with a2, court 3 DONE with a3; court 1's queue
// holds a game with a1 and one without, court 2's a game with a1 and a3.
BoardValue eveningBoard() {
  // ready-1 has no start time, which keeps it READY.
  CourtMatch ready = mixedGame("ready-1", 1, "1");
  CourtMatch playing = mixedGame("playing-2", 2, "2");
  playing.startedAt = 1000;
  CourtMatch done = mixedGame("done-3", 3, "3");
  done.startedAt = 1000;
  done.endedAt = 2000;
  // Set here so the freed-court test can check that this flag and the Manual origin survive.
  done.awaitingNextPromotion = true;
  done.origin = domain::MatchOrigin::Manual;
  CourtMatch withA1 = mixedGame("q-1a", 1, "1");
  CourtMatch other = mixedGame("q-1b", 1, "9");
  // q-2a holds a1 and a3, so letting either go empties queue 2.
  CourtMatch mixedUp = testing::game("q-2a", 2, {testing::man("a1"), testing::woman("b3")},
                                     {testing::man("a3"), testing::woman("d3")});
  // Court 1's queue holds q-1a, with a1, and q-1b, built with suffix 9. Court 2's queue holds
  // q-2a.
  return BoardValue{std::vector{ready, playing, done}, {{1, {withA1, other}}, {2, {mixedUp}}}};
}

// at() throws if the court has no queue.
std::vector<std::string> queueIds(const BoardValue& board, int court) {
  std::vector<std::string> ids;
  for (const auto& game : board.queues.at(court)) ids.push_back(game.id);
  return ids;
}

struct Case {
  const char* name;
  std::string participant;
  RosterChange change;
  std::vector<CourtPhase> phases;           // courts 1, 2, 3 afterwards
  std::vector<std::string> queue1, queue2;  // waiting game ids afterwards
};

const Case kCases[] = {
    {"a READY player set away frees the court and leaves their waiting games",
     "a1",
     RosterChange::SetAway,
     {CourtPhase::Wait, CourtPhase::Playing, CourtPhase::Done},
     {"q-1b"},
     {}},
    {"a PLAYING player set away keeps the game in play (nothing changes)",
     "a2",
     RosterChange::SetAway,
     {CourtPhase::Ready, CourtPhase::Playing, CourtPhase::Done},
     {"q-1a", "q-1b"},
     {"q-2a"}},
    {"a DONE player set away keeps the ended game but leaves the queue",
     "a3",
     RosterChange::SetAway,
     {CourtPhase::Ready, CourtPhase::Playing, CourtPhase::Done},
     {"q-1a", "q-1b"},
     {}},
    {"removing a PLAYING player frees the court",
     "a2",
     RosterChange::Removed,
     {CourtPhase::Ready, CourtPhase::Wait, CourtPhase::Done},
     {"q-1a", "q-1b"},
     {"q-2a"}},
    {"removing a DONE player frees the court too",
     "a3",
     RosterChange::Removed,
     {CourtPhase::Ready, CourtPhase::Playing, CourtPhase::Wait},
     {"q-1a", "q-1b"},
     {}},
};

TEST(RosterChanges, TheBoardLetsTheParticipantGo) {
  for (const Case& c : kCases) {
    const BoardValue before = eveningBoard();
    const auto changed = boardAfterRosterChange(before, c.participant, c.change);
    // No value means the board is unchanged, so the expectations are checked against before.
    const BoardValue* after = changed ? &*changed : &before;
    std::vector<CourtPhase> phases;
    for (const auto& current : *after->matches) phases.push_back(domain::courtPhase(current));
    EXPECT_EQ(phases, c.phases) << c.name;
    EXPECT_EQ(queueIds(*after, 1), c.queue1) << c.name;
    EXPECT_EQ(queueIds(*after, 2), c.queue2) << c.name;
  }
}

TEST(RosterChanges, AFreedCourtKeepsEveryMemberButPlayersTypeAndTimes) {
  // a3 is on the DONE court 3, so removing them frees it.
  const auto after = boardAfterRosterChange(eveningBoard(), "a3", RosterChange::Removed);
  ASSERT_TRUE(after);
  const CourtMatch& freed = (*after->matches)[2];
  EXPECT_EQ(freed.id, "done-3");
  EXPECT_EQ(freed.roundId, "round-test");
  EXPECT_EQ(freed.courtNumber, 3);
  EXPECT_EQ(freed.status, domain::MatchStatus::Waiting);
  EXPECT_TRUE(freed.teamA.empty() && freed.teamB.empty());
  // The game type and both times are cleared.
  EXPECT_FALSE(freed.gameType || freed.startedAt || freed.endedAt);
  // A court freed from DONE still waits for the operator to promote.
  EXPECT_EQ(freed.awaitingNextPromotion, true);
  EXPECT_EQ(freed.origin, domain::MatchOrigin::Manual);
  EXPECT_TRUE(domain::isValidMatch(freed));
}

TEST(RosterChanges, ABoardWithoutTheParticipantIsLeftAlone) {
  // An unknown id and a board with neither games nor queues both give no value.
  EXPECT_FALSE(boardAfterRosterChange(eveningBoard(), "nobody", RosterChange::Removed));
  EXPECT_FALSE(boardAfterRosterChange(BoardValue{}, "a1", RosterChange::SetAway));
  // Only waiting games, no current games yet.
  const BoardValue queuesOnly{std::nullopt, {{1, {mixedGame("q", 1, "1")}}}};
  // b1 is in q, so the board changes: the current games stay absent and queue 1 is emptied.
  const auto after = boardAfterRosterChange(queuesOnly, "b1", RosterChange::SetAway);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->matches);
  EXPECT_TRUE(after->queues.at(1).empty());
}

TEST(RosterChanges, PinsGoWithTheParticipantAndWithEveryCourtLetGo) {
  // Courts 1 and 2 are pinned, and so are b1 (alongside a1 on READY court 1), a2 (playing on court
  // 2) and x (on no court).
  const domain::Pins pins{{1, 2}, {"b1", "a2", "x"}};
  struct PinCase {
    const char* name;
    std::string participant;
    RosterChange change;
    domain::Pins expected;
  };
  const PinCase cases[] = {
      {"a READY player set away: their court is free, its pin and its players' pins go",
       "a1",
       RosterChange::SetAway,
       {{2}, {"a2", "x"}}},
      {"a PLAYING player set away: only their own pin goes",
       "a2",
       RosterChange::SetAway,
       {{1, 2}, {"b1", "x"}}},
      {"a PLAYING player removed: the freed court loses its pin",
       "a2",
       RosterChange::Removed,
       {{1}, {"b1", "x"}}},
      {"someone on no court: only their own pin goes",
       "x",
       RosterChange::Removed,
       {{1, 2}, {"b1", "a2"}}},
  };
  // When the board did not change, before is passed as the after board.
  for (const PinCase& c : cases) {
    const BoardValue before = eveningBoard();
    const auto changed = boardAfterRosterChange(before, c.participant, c.change);
    EXPECT_EQ(pinsAfterRosterChange(pins, before, changed ? *changed : before, c.participant),
              c.expected)
        << c.name;
  }
  // With no board, only the participant's own pin goes.
  EXPECT_EQ(pinsAfterRosterChange(pins, BoardValue{}, BoardValue{}, "a2"),
            (domain::Pins{{1, 2}, {"b1", "x"}}))
      << "no board yet";
}

}  // namespace
}  // namespace plumora::board
