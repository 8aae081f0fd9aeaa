/*
 * Checks the rules for a single game. manualGameType and automaticGameType classify four players
 * by gender. isValidMatch applies its checks in a fixed order that depends on origin and
 * adjustment state. activeReservationIds collects the players held by first direct games, while
 * playerIdsOf and courtPhase read a game's players and progress. fromPattern builds players from
 * gender letters so the parameterised suite covers all sixteen orders of four slots.
 */
#include "domain/game_rules.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::domain {
namespace {

using testing::directGame;
using testing::game;
using testing::man;
using testing::woman;

// Four players from a pattern like "MWMW" (slot order).
std::vector<PlayerRef> fromPattern(const std::string& pattern) {
  // Ids are p0 to p3 by slot, so all four players are distinct.
  std::vector<PlayerRef> players;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::string id = "p" + std::to_string(i);
    players.push_back(pattern[i] == 'M' ? man(id) : woman(id));
  }
  return players;
}

struct GenderMix {
  std::string slots;
  std::optional<GameType> manual;
  std::optional<GameType> automatic;
  bool validAutomatic;
};

class GameTypeOfEveryMix : public ::testing::TestWithParam<GenderMix> {};

TEST_P(GameTypeOfEveryMix, ClassifiesDirectAndAutomaticGames) {
  const GenderMix& mix = GetParam();
  const auto players = fromPattern(mix.slots);
  EXPECT_EQ(manualGameType(players), mix.manual);
  EXPECT_EQ(automaticGameType(players), mix.automatic);

  // The first two slots form team A and the last two team B.
  CourtMatch automatic = game("g", 1, {players[0], players[1]}, {players[2], players[3]});
  EXPECT_EQ(isValidMatch(automatic), mix.validAutomatic);
  CourtMatch direct = automatic;
  direct.origin = MatchOrigin::Manual;
  EXPECT_TRUE(isValidMatch(direct)) << "a direct game of four distinct players is always valid";
}

constexpr auto kMens = GameType::Mens;
constexpr auto kWomens = GameType::Womens;
constexpr auto kMixed = GameType::Mixed;
constexpr auto kCustom = GameType::Custom;
constexpr std::optional<GameType> kNone;

// Manual typing: same-gender fours are Mens or Womens, two of each with a man and a woman per team
// is Mixed, and anything else is Custom. Automatic typing: two of each is Mixed even when the
// teams are split by gender (MMWW), but that game is invalid; three of one gender has no automatic
// type.
INSTANTIATE_TEST_SUITE_P(
    AllSixteen, GameTypeOfEveryMix,
    ::testing::Values(
        GenderMix{"MMMM", kMens, kMens, true}, GenderMix{"WWWW", kWomens, kWomens, true},
        GenderMix{"MWMW", kMixed, kMixed, true}, GenderMix{"WMWM", kMixed, kMixed, true},
        GenderMix{"MWWM", kMixed, kMixed, true}, GenderMix{"WMMW", kMixed, kMixed, true},
        GenderMix{"MMWW", kCustom, kMixed, false}, GenderMix{"WWMM", kCustom, kMixed, false},
        GenderMix{"MMMW", kCustom, kNone, false}, GenderMix{"MMWM", kCustom, kNone, false},
        GenderMix{"MWMM", kCustom, kNone, false}, GenderMix{"WMMM", kCustom, kNone, false},
        GenderMix{"MWWW", kCustom, kNone, false}, GenderMix{"WMWW", kCustom, kNone, false},
        GenderMix{"WWMW", kCustom, kNone, false}, GenderMix{"WWWM", kCustom, kNone, false}),
    [](const auto& info) { return info.param.slots; });

// Any count other than four gives no type under either rule.
TEST(GameType, NeedsExactlyFourPlayers) {
  for (const std::string pattern : {"", "M", "MW", "MWM", "MWMWM"}) {
    EXPECT_EQ(manualGameType(fromPattern(pattern)), std::nullopt) << pattern;
    EXPECT_EQ(automaticGameType(fromPattern(pattern)), std::nullopt) << pattern;
  }
}

struct ValidityCase {
  std::string name;
  CourtMatch game;
  bool valid;
};

// Takes the game by value, applies the change and returns the copy, so shared bases stay
// unchanged.
CourtMatch with(CourtMatch g, auto change) {
  change(g);
  return g;
}

std::vector<ValidityCase> validityCases() {
  const CourtMatch mixed = game("g", 1, {man("a"), woman("b")}, {man("c"), woman("d")});
  // Marks a game as needing adjustment and drops its type.
  const auto needed = [](CourtMatch& g) {
    g.adjustmentStatus = AdjustmentStatus::Needed;
    g.gameType.reset();
  };
  // A free court holding any player fails before the adjustment check is reached. Needing
  // adjustment lets fewer than four distinct players through, but four players must still pass the
  // full rules. Without it, three players, three against one and repeated ids all fail. A direct
  // game may mix genders freely but may not repeat a player.
  return {
      {"free court is valid", freeCourt("empty-court-1", 1), true},
      {"free court with one player is invalid",
       with(freeCourt("empty-court-1", 1), [](CourtMatch& g) { g.teamA = {man("a")}; }), false},
      {"free court check comes before needed",
       with(freeCourt("x", 1),
            [&](CourtMatch& g) {
              needed(g);
              g.teamA = {man("a")};
            }),
       false},
      {"needed with three distinct players",
       with(mixed,
            [&](CourtMatch& g) {
              needed(g);
              // Three distinct players are accepted while adjustment is needed.
              g.teamB.pop_back();
            }),
       true},
      {"needed with a repeated id",
       with(mixed,
            [&](CourtMatch& g) {
              needed(g);
              // Team B's man a repeats team A's a.
              g.teamB = {man("a")};
            }),
       false},
      {"needed with no players",
       with(mixed,
            [&](CourtMatch& g) {
              needed(g);
              // No players at all is still valid while adjustment is needed.
              g.teamA.clear();
              g.teamB.clear();
            }),
       true},
      {"needed with four players must pass the full rules",
       with(mixed,
            [&](CourtMatch& g) {
              needed(g);
              g.teamA = {man("a"), man("b")};
              // Two men against two women fails the automatic mixed rule even with adjustment
              // needed.
              g.teamB = {woman("c"), woman("d")};
            }),
       false},
      {"needed with four valid players", with(mixed, needed), true},
      {"three players without needed", with(mixed, [](CourtMatch& g) { g.teamB.pop_back(); }),
       false},
      {"three against one",
       with(mixed,
            [](CourtMatch& g) {
              g.teamA.push_back(g.teamB.back());
              // Four players, but three against one.
              g.teamB.pop_back();
            }),
       false},
      {"repeated id in a full game", with(mixed, [](CourtMatch& g) { g.teamB[1] = g.teamA[0]; }),
       false},
      {"direct game with repeated id",
       with(directGame("d", 1, {man("a"), man("b")}, {man("c"), man("d")}),
            [](CourtMatch& g) { g.teamB[1] = g.teamA[0]; }),
       false},
      {"direct three men one woman",
       directGame("d", 1, {man("a"), man("b")}, {man("c"), woman("d")}), true},
      {"automatic three men one woman", game("g", 1, {man("a"), man("b")}, {man("c"), woman("d")}),
       false},
      {"automatic mixed split by gender",
       game("g", 1, {man("a"), man("b")}, {woman("c"), woman("d")}), false},
      {"automatic mixed", mixed, true},
  };
}

TEST(IsValidMatch, AppliesItsChecksInOrder) {
  for (const auto& c : validityCases()) {
    EXPECT_EQ(isValidMatch(c.game), c.valid) << c.name;
  }
}

TEST(ActiveReservationIds, TakesOnlyFirstDirectGamesNotNeeded) {
  const CourtMatch directFirst = directGame("d1", 1, {man("a"), man("b")}, {man("c"), man("d")});
  const CourtMatch automaticFirst = game("g2", 2, {man("e"), man("f")}, {man("g"), man("h")});
  const CourtMatch directSecond = directGame("d2", 2, {man("i"), man("j")}, {man("k"), man("l")});
  CourtMatch neededFirst = directGame("d3", 3, {man("m"), man("n")}, {man("o")});
  neededFirst.adjustmentStatus = AdjustmentStatus::Needed;
  const CourtMatch directBehindNeeded =
      directGame("d4", 3, {man("p"), man("q")}, {man("r"), man("s")});

  // Only court 1's first game reserves. Court 2's first game is automatic, so its direct second
  // game does not count. Court 3's first game needs adjustment, so the direct game behind it does
  // not count either, and the empty queue adds nothing.
  const CourtQueues queues{{1, {directFirst}},
                           {2, {automaticFirst, directSecond}},
                           {3, {neededFirst, directBehindNeeded}},
                           {4, {}}};
  EXPECT_EQ(activeReservationIds(queues), (std::set<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(activeReservationIds({}).empty());
}

TEST(PlayerIdsOf, ListsTeamAThenTeamBInSlotOrder) {
  const CourtMatch g = game("g", 1, {man("a"), woman("b")}, {man("c"), woman("d")});
  EXPECT_EQ(playerIdsOf(g), (std::vector<std::string>{"a", "b", "c", "d"}));
  // A free court lists no players.
  EXPECT_TRUE(playerIdsOf(freeCourt("x", 1)).empty());
}

TEST(CourtPhase, FollowsStatusAndTimes) {
  CourtMatch g = game("g", 1, {man("a"), woman("b")}, {man("c"), woman("d")});
  // A free court waits; a filled game with no times is ready, a start time makes it playing and an
  // end time makes it done.
  EXPECT_EQ(courtPhase(freeCourt("x", 1)), CourtPhase::Wait);
  EXPECT_EQ(courtPhase(g), CourtPhase::Ready);
  g.startedAt = 1000;
  EXPECT_EQ(courtPhase(g), CourtPhase::Playing);
  g.endedAt = 2000;
  EXPECT_EQ(courtPhase(g), CourtPhase::Done);
}

}  // namespace
}  // namespace plumora::domain
