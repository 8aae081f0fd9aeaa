/*
 * Checks pinsAfterReplacement. From the pins and the current games before and after, it drops the
 * pin of each court whose game was replaced, together with that game's players' pins. A new id, a
 * changed player, a freed court or a cleared board counts as a replacement. A game started in
 * place does not, and m9, on no court, keeps its pin in every case.
 */
#include "board/pins.h"

#include "board_fixture.h"

namespace plumora::board {
namespace {

class Pins : public BoardTest {
 protected:
  Pins() { roster = testing::menAndWomen(12, 0); }
};

TEST_F(Pins, OnlyReplacedGamesLoseTheirCourtAndPlayerPins) {
  const CourtMatch ready1 = four("g1", 1, {"m1", "m2", "m3", "m4"});
  const CourtMatch ready2 = four("g2", 2, {"m5", "m6", "m7", "m8"});
  const domain::Pins pinned{{1, 2}, {"m1", "m5", "m9"}};
  CourtMatch refilled = ready2;
  // refilled keeps the id g2 but swaps one player, which still counts as a replacement.
  refilled.teamB[1] = person("m10");
  struct Case {
    const char* what;
    CurrentGames after;
    domain::Pins pins;
  };
  const Case cases[] = {
      {"nothing changed", std::vector{ready1, ready2}, pinned},
      {"a game started in place", std::vector{started(ready1), ready2}, pinned},
      {"court 1 took another game",
       std::vector{four("g3", 1, {"m9", "m10", "m11", "m12"}), ready2},
       {{2}, {"m5", "m9"}}},
      {"court 2 became free", std::vector{ready1, freeOn(2)}, {{1}, {"m1", "m9"}}},
      {"court 2 kept its id with another player",
       std::vector{ready1, refilled},
       {{1}, {"m1", "m9"}}},
      {"the board was cleared", std::nullopt, {{}, {"m9"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pinsAfterReplacement(pinned, std::vector{ready1, ready2}, c.after), c.pins) << c.what;
  }
  // With no earlier games nothing can have been replaced.
  EXPECT_EQ(pinsAfterReplacement(pinned, std::nullopt, std::vector{ready1}), pinned)
      << "no board before, nothing replaced";
}

}  // namespace
}  // namespace plumora::board
