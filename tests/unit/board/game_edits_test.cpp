/*
 * Exercises the steps behind editing a game's four. impactOf counts the other games a new choice
 * touches, waitingIndexOf finds a waiting game by id, editChoice checks the four against the
 * roster and editedGame rewrites one game. editedCurrentGame applies an edit to a READY court's
 * game. It either keeps the game on court and pulls its new players out of reservations, or turns
 * it into a reservation at the head of the court's queue and frees the court. Both outcomes are
 * checked with domain::validateBoard, and refusals come back as CurrentEditRefusal in the same
 * variant.
 */
#include "board/game_edits.h"

#include "board_fixture.h"
#include "domain/board_rules.h"
#include "domain/game_rules.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

class GameEdits : public BoardTest {
 protected:
  GameEdits() { roster = testing::menAndWomen(16, 4); }

  // Maps ids to Participants in the given order through the fixture's person lookup.
  std::vector<Participant> people(std::initializer_list<const char*> list) const {
    std::vector<Participant> found;
    for (const char* id : list) found.push_back(person(id));
    return found;
  }
};

TEST_F(GameEdits, TheSaveCheckCountsEachTouchedGameOnceByItsKind) {
  // A READY game of Manual origin counts as a direct reservation, not as a kept current game.
  CourtMatch readyDirect = direct("ready-direct", 2, {"m1", "m9", "m10", "m11"});
  const std::vector<CourtMatch> current{started(four("playing", 1, {"m2", "m3", "m12", "m13"})),
                                        readyDirect,
                                        four("ready-auto", 3, {"m4", "m14", "m15", "m16"}),
                                        ended(four("done", 4, {"m5", "w1", "w2", "w3"}))};
  const domain::CourtQueues queues{
      {1, {four("edited", 1, {"m1", "m2", "m3", "m4"}), four("auto", 1, {"m5", "m6", "m7", "m8"})}},
      {2, {direct("direct", 2, {"m1", "m6", "w1", "w2"})}},
      {3, {four("untouched", 3, {"m9", "m10", "m11", "m12"})}}};
  // The chosen four are m1, m2, m5 and m6. auto holds m5 and m6, direct holds m1 and m6,
  // ready-direct holds m1, playing holds m2 and the ended done holds m5. edited itself and
  // untouched, which holds none of them, add nothing.
  const ImpactCounts counts = impactOf(queues, current, "edited", {"m1", "m2", "m5", "m6"});
  EXPECT_EQ(counts.automaticQueueGames, 1) << "auto, once though it holds m5 and m6";
  EXPECT_EQ(counts.directReservations, 2) << "the direct waiting game and the READY direct game";
  EXPECT_EQ(counts.currentGamesKept, 1) << "the game in play; the ended one is not counted";
  // 1 automatic game, 2 direct reservations and 1 kept current game make 4.
  EXPECT_EQ(counts.totalAffectedGames(), 4);
  EXPECT_EQ(impactOf(queues, current, "edited", {"m4", "", "", ""}).currentGamesKept, 1)
      << "an automatic READY game is kept";
}

TEST_F(GameEdits, AWaitingGameIsFoundByItsIdWhereverItStandsNow) {
  const domain::CourtQueues queues{
      {1, {four("a", 1, {"m1", "m2", "m3", "m4"}), four("b", 1, {"m5", "m6", "m7", "m8"})}}};
  // Returns the zero-based position, or no value when the court or the id is not in the queues.
  EXPECT_EQ(waitingIndexOf(queues, 1, "b"), 1u);
  EXPECT_FALSE(waitingIndexOf(queues, 2, "b"));
  EXPECT_FALSE(waitingIndexOf(queues, 1, "c"));
}

TEST_F(GameEdits, TheChosenFourMustBeDistinctAndOnTheRoster) {
  // An empty slot and a repeated id are both NotFourDistinct, while an unknown id is NotOnRoster.
  EXPECT_EQ(std::get<EditChoiceProblem>(editChoice({"m1", "m2", "m3", ""}, roster)),
            EditChoiceProblem::NotFourDistinct);
  EXPECT_EQ(std::get<EditChoiceProblem>(editChoice({"m1", "m2", "m3", "m1"}, roster)),
            EditChoiceProblem::NotFourDistinct);
  EXPECT_EQ(std::get<EditChoiceProblem>(editChoice({"m1", "m2", "m3", "gone"}, roster)),
            EditChoiceProblem::NotOnRoster);
  // On success the participants come back in slot order, so w1 is at index 2.
  const auto four =
      std::get<std::vector<Participant>>(editChoice({"m3", "m1", "w1", "m2"}, roster));
  EXPECT_EQ(four[2].id, "w1");
}

TEST_F(GameEdits, AnEditedGameIsADirectGameOfAnyMixWithoutItsMarks) {
  CourtMatch game = four("g", 2, {"m1", "m2", "m3", "m4"});
  // These marks are set only so the edit can be seen to clear them.
  game.adjustmentStatus = domain::AdjustmentStatus::Needed;
  game.adjustmentPlayerNames = std::vector<std::string>{"선수-m4"};
  // The id and court are kept while the four, type and origin change.
  const CourtMatch edited = editedGame(game, 2, people({"m1", "m2", "m3", "w1"}));
  EXPECT_EQ(edited.id, "g");
  EXPECT_EQ(edited.gameType, domain::GameType::Custom) << "three men and one woman";
  EXPECT_EQ(edited.origin, domain::MatchOrigin::Manual);
  EXPECT_FALSE(edited.adjustmentStatus);
  EXPECT_FALSE(edited.adjustmentPlayerNames);
  EXPECT_EQ(playerIds(edited), ids({"m1", "m2", "m3", "w1"}));
}

TEST_F(GameEdits, ACurrentEditWithFreePlayersStaysOnCourtAndTakesThemFromReservations) {
  board = {std::vector{four("ready", 1, {"m1", "m2", "m3", "m4"}), freeOn(2)},
           {{1, {}}, {2, {direct("reservation", 2, {"m5", "m6", "m7", "m8"})}}}};
  // m5 is only in a reservation, not playing, so the edited game can stay on court 1.
  const auto result = editedCurrentGame(evening(), board, 1, {"m1", "m2", "m3", "m5"}, random);
  ASSERT_TRUE(std::holds_alternative<CurrentEdit>(result));
  const auto& edit = std::get<CurrentEdit>(result);
  EXPECT_FALSE(edit.reservation);
  const CourtMatch& onCourt = (*edit.board.matches)[0];
  EXPECT_EQ(onCourt.id, "ready");
  EXPECT_EQ(onCourt.origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(playerIds(onCourt), ids({"m1", "m2", "m3", "m5"}));
  EXPECT_EQ(edit.movedNames, (std::vector<std::string>{"선수-m5"}));
  EXPECT_EQ(playerIds(edit.board.queues.at(2).front()), ids({"m4", "m6", "m7", "m8"}))
      << "the reservation lost m5 and was refilled, with m4, whom the edit let go";
  EXPECT_TRUE(domain::validateBoard(edit.board.matches, edit.board.queues).valid);
}

TEST_F(GameEdits, ACurrentEditWithABusyPlayerBecomesAReservationAndFreesTheCourt) {
  CourtMatch ready = four("ready", 1, {"m1", "m2", "m3", "m4"});
  ready.roundId = "round-7";
  // m5 plays on court 2, so the edited four cannot go on court 1 now.
  board = {std::vector{ready, started(four("playing", 2, {"m5", "m6", "m7", "m8"}))},
           {{1, {four("next", 1, {"m9", "m10", "m11", "m12"})}},
            {2, {four("holds-m1", 2, {"m1", "m13", "m14", "m15"})}}}};
  const auto result = editedCurrentGame(evening(), board, 1, {"m1", "m2", "m3", "m5"}, random);
  ASSERT_TRUE(std::holds_alternative<CurrentEdit>(result));
  const auto& edit = std::get<CurrentEdit>(result);
  EXPECT_TRUE(edit.reservation);
  const CourtMatch& free = (*edit.board.matches)[0];
  EXPECT_EQ(domain::courtPhase(free), CourtPhase::Wait);
  EXPECT_TRUE(free.id.starts_with("empty-court-1-")) << free.id;
  // The freed court keeps the round id of the game it replaced.
  EXPECT_EQ(free.roundId, "round-7");
  const auto& queue = edit.board.queues.at(1);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_TRUE(queue[0].id.starts_with("manual-wait-1-")) << queue[0].id;
  EXPECT_EQ(queue[0].origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(playerIds(queue[0]), ids({"m1", "m2", "m3", "m5"}));
  EXPECT_EQ(queue[1].id, "next");
  EXPECT_FALSE(matching::holdsPlayer(edit.board.queues.at(2).front(), "m1"))
      << "reserved now, m1 left the automatic waiting game";
  EXPECT_EQ(edit.report.namesPutIn, (std::vector<std::string>{"선수-m4"}))
      << "the freed court's m4 is the first free participant";
  EXPECT_TRUE(domain::validateBoard(edit.board.matches, edit.board.queues).valid);
}

TEST_F(GameEdits, ACurrentEditIsRefusedOffAReadyCourtOrWithoutFourFromTheRoster) {
  // Court 1 is playing, court 2 is READY and there are no queues.
  board = {std::vector{started(four("playing", 1, {"m1", "m2", "m3", "m4"})),
                       four("ready", 2, {"m5", "m6", "m7", "m8"})},
           {}};
  // std::get throws if an edit is accepted, which fails the test.
  const auto refusal = [&](int court, matching::SlotIds chosen) {
    const auto result = editedCurrentGame(evening(), board, court, chosen, random);
    return std::get<CurrentEditRefusal>(result);
  };
  // Court 1 is in play, so the edit is refused even though m1, m2, m3 and m9 would be a valid
  // four.
  EXPECT_EQ(refusal(1, {"m1", "m2", "m3", "m9"}), CurrentEditRefusal::NotReady);
  EXPECT_EQ(refusal(2, {"m5", "m6", "m7", ""}), CurrentEditRefusal::NotFourDistinct);
  EXPECT_EQ(refusal(2, {"m5", "m6", "m7", "gone"}), CurrentEditRefusal::NotOnRoster);
}

}  // namespace
}  // namespace plumora::board
