/*
 * Tests the adjustment inbox: which queued games marked as needing adjustment show up, which
 * roster players are offered for them, and how a fill picks players. The fixture's roster is 10
 * men, 6 women and one resting woman, in first-care order. needed() marks a game as needing
 * adjustment and clears its put-in names and game type, so that each fill must decide them again.
 */
#include "board/adjustment_inbox.h"

#include "board_fixture.h"
#include "domain/game_rules.h"

namespace plumora::board {
namespace {

class AdjustmentInboxTest : public BoardTest {
 protected:
  AdjustmentInboxTest() {
    roster = testing::menAndWomen(10, 6);
    roster.push_back(withStatus(woman("resting"), ParticipantStatus::Resting));
  }

  CourtMatch needed(CourtMatch g) const {
    g.adjustmentStatus = domain::AdjustmentStatus::Needed;
    g.adjustmentPlayerNames = std::vector<std::string>{};
    g.gameType.reset();
    return g;
  }
};

TEST_F(AdjustmentInboxTest, EntriesGoByCourtThenQueueOrderWithTheirEmptyPlaces) {
  const domain::CourtQueues queues{{1,
                                    {four("ok", 1, {"m1", "m2", "m3", "m4"}),
                                     needed(game("short", 1, {person("m5")}, {person("m6")}))}},
                                   {2,
                                    {needed(directGame("full", 2, {person("m7"), person("w1")},
                                                       {person("w2"), person("w3")}))}}};
  // The middle numbers are each game's position in its court queue ("short" is second on court 1,
  // "full" first on court 2), and the last are its empty places: "short" holds 2 of 4 players,
  // "full" all 4. The boolean is true only for the direct game.
  const std::vector<InboxEntry> expected{{1, 1, "short", false, 2}, {2, 0, "full", true, 0}};
  EXPECT_EQ(inboxEntries(queues), expected);
  // A queue with no game marked needed yields no entries at all.
  EXPECT_TRUE(inboxEntries({{1, {four("ok", 1, {"m1", "m2", "m3", "m4"})}}}).empty());
}

TEST_F(AdjustmentInboxTest, SuggestionsAreTheFirstFiveFreeInFirstCareOrder) {
  const std::vector<CourtMatch> current{started(four("p", 1, {"m1", "m2", "m3", "m4"}))};
  const CourtMatch waiting = needed(game("short", 2, {person("m5")}, {person("m6")}));
  const domain::CourtQueues queues{
      {1, {}}, {2, {direct("reservation", 2, {"m7", "m8", "w1", "w2"}), waiting}}};
  std::vector<std::string> names;
  for (const auto* p : inboxSuggestions(roster, current, queues, waiting)) names.push_back(p->id);
  // Tracing the exclusions: m1–m4 play on court 1, m7, m8, w1 and w2 sit in the direct
  // reservation, m5 and m6 are in the waiting game, and the resting woman is out. The first five
  // left in roster order are m9, m10, w3, w4 and w5.
  EXPECT_EQ(names, ids({"m9", "m10", "w3", "w4", "w5"}))
      << "not in play, not reserved, not in the game itself, available";
}

TEST_F(AdjustmentInboxTest, AnAutomaticGameIsFilledByTheRulesADirectOneWithAnyMix) {
  // Two men wait in TEAM A and only women are free: no men's or mixed game can be made
  // of them, a direct game can.
  const std::vector current{started(four("p", 1, {"m1", "m2", "m3", "m4"})),
                            started(four("q", 2, {"m7", "m8", "m9", "m10"}))};
  // Builds a board on which only the given waiting game is queued, on court 1, while both courts
  // are in play.
  const auto boardWith = [&](CourtMatch waiting) {
    return BoardValue{current, {{1, {std::move(waiting)}}, {2, {}}}};
  };
  board = boardWith(needed(game("auto", 1, {person("m5"), person("m6")}, {})));
  // Men m1–m4 and m7–m10 are playing and m5 and m6 wait, so only women are free and no automatic
  // game type fits.
  EXPECT_FALSE(inboxFilled(evening(), board, 1, 0));

  board = boardWith(needed(directGame("direct", 1, {person("m5"), person("m6")}, {})));
  const auto fill = inboxFilled(evening(), board, 1, 0);
  ASSERT_TRUE(fill);
  const CourtMatch& filled = fill->queues.at(1).front();
  EXPECT_EQ(filled.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(filled.gameType, domain::GameType::Custom) << "two men against two women";
  // m5 and m6 stay in TEAM A, and the two empty places take w1 and w2, the first free women in
  // roster order.
  EXPECT_EQ(playerIds(filled), ids({"m5", "m6", "w1", "w2"})) << "kept players keep their places";
  EXPECT_EQ(filled.adjustmentPlayerNames, fill->namesPutIn);
  EXPECT_EQ(fill->namesPutIn, (std::vector<std::string>{"선수-w1", "선수-w2"}));
  EXPECT_EQ(fill->queues.at(2), board.queues.at(2)) << "only the entry's game changes";

  EXPECT_FALSE(inboxFilled(evening(), board, 1, 1)) << "no game there";
  EXPECT_FALSE(inboxFilled(evening(), boardWith(four("ok", 1, {"m5", "m6", "w1", "w2"})), 1, 0))
      << "a game not marked needed is left alone";
}

TEST_F(AdjustmentInboxTest, ReservedPlayersStayOutUnlessTheGameHoldsThem) {
  roster = testing::menAndWomen(7, 0);
  const CourtMatch reservation = direct("reservation", 1, {"m4", "m5", "m6", "m7"});
  board = {
      std::vector{freeOn(1)},
      {{1, {reservation, needed(game("auto", 1, {person("m1"), person("m2")}, {person("m3")}))}}}};
  // With 7 men, m4–m7 are held by the reservation ahead in the queue and m1–m3 are in the game, so
  // nobody is left to fill the place.
  EXPECT_FALSE(inboxFilled(evening(), board, 1, 1)) << "only reserved players are free";

  // Swapping m2 for the reserved m4 frees m2, who then takes the empty TEAM B slot after m3.
  board.queues[1][1] = needed(game("auto", 1, {person("m1"), person("m4")}, {person("m3")}));
  const auto fill = inboxFilled(evening(), board, 1, 1);
  ASSERT_TRUE(fill) << "the game's own reserved player is kept, a free man fills the place";
  EXPECT_EQ(playerIds(fill->queues.at(1)[1]), ids({"m1", "m4", "m3", "m2"}));
}

}  // namespace
}  // namespace plumora::board
