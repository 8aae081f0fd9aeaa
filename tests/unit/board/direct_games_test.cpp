/*
 * Exercises savedDirectGames. It takes at most one chosen four per court and a Queue or Current
 * mode. It returns either a DirectSave (new board, new match ids, moved names, reservation courts,
 * report) or a DirectSaveRefusal decided before any change. Every call goes through save, which
 * fixes the configured courts at 1, 2 and 3 and shares the fixture's roster, board and random.
 * Success tests go through saved, and the refusal table also shows which refusal wins when several
 * apply.
 */
#include "board/direct_games.h"

#include "board/board_facts.h"
#include "board_fixture.h"

namespace plumora::board {
namespace {

class DirectGames : public BoardTest {
 protected:
  // Court 1 is playing p1, court 2 holds the READY automatic game r2, court 3 is free, and all
  // three queues start empty. "rest" is added as resting so a test can choose someone who cannot
  // go on court.
  DirectGames() {
    roster = testing::menAndWomen(12, 6);
    roster.push_back(withStatus(man("rest"), ParticipantStatus::Resting));
    board = {std::vector{started(four("p1", 1, {"m1", "m2", "m3", "m4"})),
                         four("r2", 2, {"m5", "m6", "m7", "m8"}), freeOn(3)},
             {{1, {}}, {2, {}}, {3, {}}}};
  }

  // A selection for court 7 falls outside these configured courts, which the refusal table relies
  // on.
  std::variant<DirectSave, DirectSaveRefusal> save(const DirectSelection& selection,
                                                   DirectSaveMode mode) {
    return savedDirectGames(evening(), board, {1, 2, 3}, selection, mode, random);
  }
  DirectSave saved(const DirectSelection& selection, DirectSaveMode mode) {
    auto result = save(selection, mode);
    // This check is non-fatal. On a refusal, std::get below throws std::bad_variant_access and the
    // test fails there.
    EXPECT_TRUE(std::holds_alternative<DirectSave>(result));
    return std::get<DirectSave>(std::move(result));
  }
};

TEST_F(DirectGames, ChoicesThatCannotBeSavedAreRefusedBeforeAnyChange) {
  using Kind = DirectSaveRefusalKind;
  struct Case {
    const char* what;
    DirectSelection selection;
    DirectSaveMode mode;
    DirectSaveRefusal refusal;
  };
  // In the second case court 2 alone would be incomplete, but m9 is also chosen on court 3, so
  // PlayerOnTwoCourts is the refusal reported. The number in each refusal is 0, except
  // IncompleteCourt, where it names court 2.
  const Case cases[] = {
      {"one participant on two courts",
       {{2, {"m9", "m10", "m11", "m12"}}, {3, {"w1", "w2", "m9", "w3"}}},
       DirectSaveMode::Current,
       {Kind::PlayerOnTwoCourts, 0}},
      {"two on two courts beats an incomplete court",
       {{2, {"m9", "", "", ""}}, {3, {"m9", "w2", "w1", "w3"}}},
       DirectSaveMode::Queue,
       {Kind::PlayerOnTwoCourts, 0}},
      {"three chosen",
       {{2, {"m9", "m10", "", "m12"}}},
       DirectSaveMode::Queue,
       {Kind::IncompleteCourt, 2}},
      {"someone gone",
       {{3, {"m9", "m10", "gone", "m12"}}},
       DirectSaveMode::Queue,
       {Kind::ParticipantGone, 0}},
      {"nothing chosen",
       {{3, {"", "", "", ""}}},
       DirectSaveMode::Current,
       {Kind::NothingChosen, 0}},
      {"an unconfigured court does not count",
       {{7, {"m9", "m10", "m11", "m12"}}},
       DirectSaveMode::Current,
       {Kind::NothingChosen, 0}},
  };
  for (const auto& c : cases) {
    const auto result = save(c.selection, c.mode);
    ASSERT_TRUE(std::holds_alternative<DirectSaveRefusal>(result)) << c.what;
    EXPECT_EQ(std::get<DirectSaveRefusal>(result), c.refusal) << c.what;
  }
  // With no current games and no queues, even a complete Queue-mode choice is refused as NoBoard.
  // Current mode without a board is accepted instead (see
  // CurrentModeWithoutABoardMakesFreeCourtsFirst).
  board = {std::nullopt, {}};
  const auto noBoard = save({{3, {"m9", "m10", "m11", "m12"}}}, DirectSaveMode::Queue);
  ASSERT_TRUE(std::holds_alternative<DirectSaveRefusal>(noBoard));
  EXPECT_EQ(std::get<DirectSaveRefusal>(noBoard).kind, Kind::NoBoard);
}

TEST_F(DirectGames, QueueModeAppendsAnyMixAndMovesEarlierReservations) {
  // m9 already sits in an older direct game on court 3, so choosing m9 for court 1 must take m9
  // out of it.
  board.queues[3] = {direct("old", 3, {"m9", "w1", "m10", "w2"})};
  const auto save = saved({{1, {"m9", "m11", "m12", "w3"}}}, DirectSaveMode::Queue);
  const CourtMatch& added = save.board.queues.at(1).back();
  EXPECT_EQ(added.id, save.newMatchIds.front());
  // The new id is the round id followed by the court, for example a "manual-round-" id plus
  // "-court-1".
  EXPECT_EQ(added.id, added.roundId + "-court-1");
  EXPECT_EQ(added.roundId.rfind("manual-round-", 0), 0u);
  EXPECT_EQ(added.gameType, domain::GameType::Custom) << "three men and a woman";
  EXPECT_EQ(added.origin, domain::MatchOrigin::Manual);
  EXPECT_EQ(save.movedNames, ids({"선수-m9"}));
  const CourtMatch& old = save.board.queues.at(3).front();
  // m9's slot is refilled. m1 to m8 are on courts 1 and 2, m10 stays in old, and m11 and m12 join
  // the new game, so the expected refill is w4.
  EXPECT_EQ(playerIds(old), ids({"w4", "w1", "m10", "w2"})) << "m9 left the older direct game";
  EXPECT_EQ(old.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(*save.board.matches, *board.matches) << "the current games stay";
}

TEST_F(DirectGames, CurrentModeReservesWhatCannotGoOnCourtNow) {
  // newMatchIds follow the selection's court order: [0] is court 1, [1] court 2 and [2] court 3.
  const auto save = saved({{1, {"m9", "m10", "m11", "m12"}},  // court 1 is playing
                           {2, {"w1", "w2", "w3", "w4"}},     // replaces the READY game
                           {3, {"w5", "m5", "w6", "rest"}}},  // rest is resting
                          DirectSaveMode::Current);
  // Court 1 is busy and court 3's four includes the resting "rest", so both become reservations at
  // their queue heads. Only court 2's READY game is replaced on court.
  EXPECT_EQ(save.reservationCourts, (std::vector<int>{1, 3}));
  const auto& current = *save.board.matches;
  EXPECT_EQ(current[0], (*board.matches)[0]) << "the game in play is untouched";
  EXPECT_EQ(current[1].id, save.newMatchIds[1]);
  EXPECT_EQ(domain::courtPhase(current[1]), CourtPhase::Ready);
  // Court 3 stays free because its choice could not go on now.
  EXPECT_EQ(current[2], (*board.matches)[2]);
  EXPECT_EQ(save.board.queues.at(1).front().id, save.newMatchIds[0]);
  EXPECT_EQ(save.board.queues.at(3).front().id, save.newMatchIds[2]);
  const auto facts = boardFacts(save.board, roster);
  EXPECT_EQ(facts.courts[0].queue[0].reservation, ReservationMark::Active);
}

TEST_F(DirectGames, CurrentModeWithoutABoardMakesFreeCourtsFirst) {
  // Without a board, Current mode first builds a free waiting court for each configured court,
  // then places the new game on court 2.
  board = {std::nullopt, {}};
  const auto save = saved({{2, {"m9", "m10", "m11", "m12"}}}, DirectSaveMode::Current);
  const auto& current = *save.board.matches;
  ASSERT_EQ(current.size(), 3u);
  EXPECT_EQ(current[0].status, domain::MatchStatus::Waiting);
  EXPECT_EQ(current[0].id.rfind("empty-court-1-", 0), 0u);
  // The generated free court shares its round id with the new game.
  EXPECT_EQ(current[0].roundId, current[1].roundId);
  EXPECT_EQ(current[1].id, save.newMatchIds[0]);
  EXPECT_EQ(domain::courtPhase(current[1]), CourtPhase::Ready);
  EXPECT_TRUE(save.reservationCourts.empty());
}

TEST_F(DirectGames, AReadyDirectGameThatLosesAPlayerAndCannotBeRefilledWaitsFirst) {
  // r2 is a READY direct game on court 2 holding m5, whom the new court-3 game takes.
  board.matches = std::vector{started(four("p1", 1, {"m1", "m2", "m3", "m4"})),
                              direct("r2", 2, {"m5", "m6", "m7", "w1"}), freeOn(3)};
  // Everyone else is taken by the new game or in play: no one is left for r2.
  std::erase_if(roster, [](const Participant& p) {
    return p.id == "m11" || p.id == "m12" || p.id == "rest" || (p.id[0] == 'w' && p.id != "w1");
  });
  // Only m1 to m10 and w1 remain. m1 to m4 play, m6, m7 and w1 stay in r2, and m5, m8, m9 and m10
  // join the new game, so r2 cannot be refilled.
  const auto save = saved({{3, {"m5", "m8", "m9", "m10"}}}, DirectSaveMode::Queue);
  const auto& current = *save.board.matches;
  // With only three players r2 cannot stay READY. It returns to the head of queue 2 and court 2
  // becomes an empty waiting court.
  EXPECT_EQ(current[1].status, domain::MatchStatus::Waiting);
  EXPECT_EQ(current[1].id.rfind("empty-court-2-", 0), 0u);
  const CourtMatch& waiting = save.board.queues.at(2).front();
  EXPECT_EQ(waiting.id, "r2");
  EXPECT_EQ(playerIds(waiting), ids({"m6", "m7", "w1"}));
  EXPECT_TRUE(waiting.isNeeded());
  EXPECT_FALSE(waiting.startedAt);
  // r2 is the one game counted as still needing a player.
  EXPECT_EQ(save.report.neededGames, 1);
}

}  // namespace
}  // namespace plumora::board
