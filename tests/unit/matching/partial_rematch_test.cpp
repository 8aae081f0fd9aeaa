/*
 * Tests the partial rematch that rebuilds the board around pins. Pinned players keep their slot,
 * pinned courts and courts already in play stay unchanged, and the other courts are filled again
 * from the remaining people. Each call builds an empty history and a seeded random source. The
 * function returns nothing when the pins cannot be kept.
 */
#include "matching/partial_rematch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "builders.h"
#include "domain/board_rules.h"
#include "domain/game_rules.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Participant;
using testing::game;
using testing::man;
using testing::woman;

using plumora::testing::fixed_time::kNow;

// Team A is m<a> with w<a> and team B is m<b> with w<b>, so every pair is mixed.
CourtMatch mixed(const std::string& id, int court, int a, int b) {
  const auto m = [](int i) { return man("m" + std::to_string(i)); };
  const auto w = [](int i) { return woman("w" + std::to_string(i)); };
  return game(id, court, {m(a), w(a)}, {m(b), w(b)});
}

CourtMatch started(CourtMatch g) {
  // A start time one minute before kNow marks the court as in play.
  g.startedAt = kNow - 60'000;
  return g;
}

struct Board {
  std::vector<Participant> people;
  std::vector<int> courts;
  std::vector<CourtMatch> matches;
  domain::CourtQueues queues;
  domain::Pins pins;

  // A fresh Mulberry32 per call means the same seed always replays the same rematch.
  std::optional<std::vector<CourtMatch>> rematch(std::uint32_t seed = 5) const {
    const std::optional<domain::CourtSettings> settings;
    const HistoryIndex history({}, settings);
    platform::Mulberry32 random(seed);
    return pinnedPartialRematch(
        PartialRematchInput{people, courts, matches, queues, pins, history, kNow}, random);
  }
};

// Counts how many of a's players also appear in b.
std::size_t sharedWith(const CourtMatch& a, const CourtMatch& b) {
  const auto ids = domain::playerIdsOf(b);
  const auto mine = domain::playerIdsOf(a);
  return static_cast<std::size_t>(std::count_if(mine.begin(), mine.end(), [&](const auto& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }));
}

void expectMixedPairs(const CourtMatch& g) {
  ASSERT_EQ(g.teamA.size(), 2u);
  ASSERT_EQ(g.teamB.size(), 2u);
  EXPECT_NE(g.teamA[0].gender, g.teamA[1].gender);
  EXPECT_NE(g.teamB[0].gender, g.teamB[1].gender);
}

TEST(PinnedPartialRematch, APinnedPlayerKeepsSlotAndTeamAndTheRestIsRebuilt) {
  Board board{testing::menAndWomen(8, 8), {1, 2, 3}, {}, {}, {}};
  board.matches = {mixed("g1", 1, 1, 2), mixed("g2", 2, 3, 4), started(mixed("g3", 3, 5, 6))};
  board.queues = {{1, {mixed("q1", 1, 7, 8)}}};
  // In g1, w2 is the woman of team B, the second member of teamB.
  board.pins.lockedPlayerIds = {"w2"};  // slot 4 of court 1

  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const auto made = board.rematch(seed);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 3u);
    const CourtMatch& one = (*made)[0];
    // rfind from position 0 checks that the roundId starts with this prefix.
    EXPECT_EQ(one.roundId.rfind("partial-round-", 0), 0u) << one.roundId;
    EXPECT_EQ(one.id, one.roundId + "-court-1");
    EXPECT_EQ(one.gameType, domain::GameType::Mixed);
    EXPECT_EQ(one.teamB[1].id, "w2") << "same slot and team";
    expectMixedPairs(one);
    EXPECT_LE(sharedWith(one, board.matches[0]), 2u) << "no three of the game it replaces";

    const CourtMatch& two = (*made)[1];
    EXPECT_NE(two.id, "g2");
    EXPECT_EQ(two.roundId, one.roundId);
    EXPECT_LE(sharedWith(two, board.matches[1]), 2u);
    // The started g3 comes back unchanged.
    EXPECT_EQ((*made)[2], board.matches[2]) << "a court in play is untouched";
    EXPECT_TRUE(domain::validateBoard(*made, {}).valid);
    EXPECT_EQ(sharedWith(one, (*made)[2]) + sharedWith(two, (*made)[2]), 0u)
        << "nobody of a court in play is taken";
  }
}

TEST(PinnedPartialRematch, CourtsLeftWhenPlayersRunOutBecomeFree) {
  // Four men and four women fill only two courts, so court 3 is left empty.
  Board board{testing::menAndWomen(4, 4), {1, 2, 3}, {}, {}, {}};
  auto freeThree = domain::freeCourt("empty-court-3", 3);
  board.matches = {mixed("g1", 1, 1, 2), mixed("g2", 2, 3, 4), freeThree};
  board.pins.lockedPlayerIds = {"m1"};

  const auto made = board.rematch();
  ASSERT_TRUE(made);
  EXPECT_EQ((*made)[0].teamA[0].id, "m1");
  EXPECT_EQ((*made)[1].status, domain::MatchStatus::Playing)
      << "the first free court gets the four left";
  const CourtMatch& three = (*made)[2];
  EXPECT_EQ(three.status, domain::MatchStatus::Waiting);
  // The empty court takes the new round's id pattern with its own court number.
  EXPECT_EQ(three.id, (*made)[0].roundId + "-court-3");
  EXPECT_TRUE(three.teamA.empty() && three.teamB.empty());
}

TEST(PinnedPartialRematch, APinnedCourtStaysAndLendsNobody) {
  Board board{testing::menAndWomen(8, 8), {1, 2, 3}, {}, {}, {}};
  board.matches = {mixed("g1", 1, 1, 2), mixed("g2", 2, 3, 4), mixed("g3", 3, 5, 6)};
  // Court 2's game is kept whole, and none of its players is used elsewhere.
  board.pins.lockedCourtNumbers = {2};

  const auto made = board.rematch();
  ASSERT_TRUE(made);
  EXPECT_EQ((*made)[1], board.matches[1]);
  EXPECT_EQ(sharedWith((*made)[0], board.matches[1]), 0u);
  EXPECT_EQ(sharedWith((*made)[2], board.matches[1]), 0u);
  EXPECT_TRUE(domain::validateBoard(*made, {}).valid);
}

TEST(PinnedPartialRematch, NothingWhenThePinsCannotBeKept) {
  Board custom{testing::menAndWomen(8, 8), {1, 2}, {}, {}, {}};
  // The direct game is Custom, and a pinned player in it makes the rematch fail.
  custom.matches = {testing::directGame("d1", 1, {man("m1"), man("m2")}, {man("m3"), woman("w1")}),
                    mixed("g2", 2, 5, 6)};
  custom.pins.lockedPlayerIds = {"m1"};
  ASSERT_EQ(custom.matches[0].gameType, domain::GameType::Custom);
  EXPECT_FALSE(custom.rematch())
      << "a pinned player of a free-form direct game can never be matched";

  // Only one woman is in the pool, so a mixed game around the pinned m1 cannot be formed.
  Board noWomen{testing::menAndWomen(8, 1), {1}, {}, {}, {}};
  noWomen.matches = {game("g1", 1, {man("m1"), woman("w1")}, {man("m2"), woman("gone")})};
  noWomen.pins.lockedPlayerIds = {"m1"};
  EXPECT_FALSE(noWomen.rematch()) << "a mixed game needs a second woman";
}

}  // namespace
}  // namespace plumora::matching
