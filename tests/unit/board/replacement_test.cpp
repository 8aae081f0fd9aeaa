/*
 * Exercises replacing blocked places in court 1's first waiting game. recommendReplacement
 * proposes a full four that fills the blocked places from free participants and keeps the other
 * places. replacedGame checks an operator's four and either refuses it, naming who cannot go, or
 * returns the rewritten game with the names added and removed. The shared roster has w1 resting;
 * on the board court 1 has ended and court 2 is playing m1.
 */
#include "board/replacement.h"

#include "board_fixture.h"
#include "domain/game_rules.h"

namespace plumora::board {

// Lets gtest print a refusal in failure messages as its kind's number and its name. It stays out
// of the anonymous namespace so gtest's argument-dependent lookup can find it.
inline void PrintTo(const ReplacementRefusal& refusal, std::ostream* os) {
  *os << "refusal " << static_cast<int>(refusal.kind) << " " << refusal.name;
}

namespace {

// Court 1's first waiting game is a mixed game of m1, w1 | m2, w2; m1 still plays on
// court 2 and w1 rests.
class Replacements : public BoardTest {
 protected:
  Replacements() {
    roster = testing::menAndWomen(8, 6);
    for (auto& p : roster) {
      // w1 resting blocks the head's second place.
      if (p.id == "w1") p.status = ParticipantStatus::Resting;
    }
    // The ended c1 frees m5, m6, w5 and w6, while c2 still holds m1, m3, w3 and w4.
    board = {std::vector{ended(four("c1", 1, {"m5", "m6", "w5", "w6"})),
                         started(four("c2", 2, {"m1", "m3", "w3", "w4"}))},
             {{1, {head()}}, {2, {}}}};
  }

  CourtMatch head() const { return four("head", 1, {"m1", "w1", "m2", "w2"}); }
};

TEST_F(Replacements, TheBlockedPlacesAreFilledUnderTheRulesAndTheOthersKept) {
  // m1 and w1 are blocked. m3 plays and m2 is kept, so m4 is the first free man. w3 and w4 play
  // and w2 is kept, so w5 is the first free woman.
  const auto four = recommendReplacement(evening(), board, 1, head(), {"m1", "w1"});
  ASSERT_TRUE(four);
  std::vector<std::string> chosen;
  for (const auto& p : *four) chosen.push_back(p.id);
  // m4 and w5 are the first free man and woman; each team keeps one of each.
  EXPECT_EQ(chosen, ids({"m4", "w5", "m2", "w2"}));

  // Reserved players are not offered.
  board.queues[2] = {direct("reservation", 2, {"m4", "m7", "m8", "w6"})};
  // m4 is now reserved by the direct head of queue 2, so the next free man, m5, is offered.
  const auto without = recommendReplacement(evening(), board, 1, head(), {"m1", "w1"});
  ASSERT_TRUE(without);
  EXPECT_EQ((*without)[0].id, "m5");

  // Nobody of the right gender left.
  roster = testing::menAndWomen(2, 6);
  board.queues[2].clear();
  EXPECT_FALSE(recommendReplacement(evening(), board, 1, head(), {"m1", "w1"}));
}

TEST_F(Replacements, AChoiceThatCannotGoOnCourtNowIsRefusedAndNamesWho) {
  using Kind = ReplacementRefusalKind;
  const matching::SlotIds original{"m1", "w1", "m2", "w2"};
  board.queues[2] = {direct("reservation", 2, {"m7", "m8", "m6", "w6"})};
  // m6, m7, m8 and w6 are reserved.
  const auto reserved = domain::activeReservationIds(board.queues);
  struct Case {
    const char* what;
    matching::SlotIds chosen;
    ReplacementRefusal refusal;
  };
  // In the fourth case m3 (playing) and w1 (resting) both cannot go, and the refusal names m3, the
  // one earlier on the roster. The last two cases show that three men with a woman, and two men
  // against two women, are not an automatic shape.
  const Case cases[] = {
      {"an empty place", {"m4", "", "m2", "w2"}, {Kind::NotFourDistinct, ""}},
      {"someone twice", {"m4", "w2", "m2", "w2"}, {Kind::NotFourDistinct, ""}},
      {"a resting participant", {"m4", "w1", "m2", "w2"}, {Kind::CannotGoNow, "선수-w1"}},
      {"the first on the roster who cannot",
       {"m3", "w1", "m2", "w2"},
       {Kind::CannotGoNow, "선수-m3"}},
      {"someone reserved", {"m7", "w3", "m2", "w2"}, {Kind::CannotGoNow, "선수-m7"}},
      {"someone gone from the roster", {"gone", "w5", "m2", "w2"}, {Kind::NotOnRoster, ""}},
      {"three men and a woman", {"m4", "m5", "m2", "w2"}, {Kind::NotAutomaticShape, ""}},
      {"two men against two women", {"m4", "m2", "w5", "w2"}, {Kind::NotAutomaticShape, ""}},
  };
  for (const auto& c : cases) {
    const auto result =
        replacedGame(head(), 1, original, c.chosen, roster, *board.matches, reserved);
    ASSERT_TRUE(std::holds_alternative<ReplacementRefusal>(result)) << c.what;
    EXPECT_EQ(std::get<ReplacementRefusal>(result), c.refusal) << c.what;
  }
}

TEST_F(Replacements, AnAcceptedChoiceBecomesAnAutoFilledAutomaticGame) {
  // The original's fourth slot was empty, so w2 counts as added along with m4 and w5.
  const matching::SlotIds original{"m1", "w1", "m2", ""};
  const auto result =
      replacedGame(head(), 1, original, {"m4", "w5", "m2", "w2"}, roster, *board.matches, {});
  ASSERT_TRUE(std::holds_alternative<Replacement>(result));
  const auto& replacement = std::get<Replacement>(result);
  EXPECT_EQ(replacement.added, (std::vector<std::string>{"선수-m4", "선수-w5", "선수-w2"}));
  EXPECT_EQ(replacement.removed, (std::vector<std::string>{"선수-m1", "선수-w1"}));
  const CourtMatch& game = replacement.game;
  EXPECT_EQ(game.id, "head");
  EXPECT_EQ(playerIds(game), ids({"m4", "w5", "m2", "w2"}));
  EXPECT_EQ(game.gameType, domain::GameType::Mixed);
  EXPECT_EQ(game.origin, domain::MatchOrigin::Automatic);
  // An accepted choice stays Automatic and is marked AutoFilled with the added names.
  EXPECT_EQ(game.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(game.adjustmentPlayerNames, replacement.added);
}

}  // namespace
}  // namespace plumora::board
