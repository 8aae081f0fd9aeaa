/*
 * Tests autoMatch, which takes a MatchingRequest and a platform::Random and gives either no result
 * or one optional game per court. The helpers check every result against the hard rules: filled
 * slots come before empty ones, each team has two players, no id is placed twice, the gender mix
 * fits the game type, no game shares three players with a previous group, and no four has met more
 * than once. Other tests fix the search order through exact draw counts and scripted draws. They
 * also check how isBetterCandidate ranks candidates, and require autoMatchOnThreads on one to four
 * threads to give the same answer.
 */
#include "matching/auto_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "builders.h"
#include "matching/auto_match_threads.h"
#include "matching/candidate.h"
#include "matching/game_cost.h"
#include "matching/pair_keys.h"

namespace plumora::matching {
namespace {

using domain::GameType;
using domain::Gender;
using domain::Grade;
using testing::pool;
using testing::pooled;
using testing::requestOf;

// Returns the first player with this id. Callers pass only ids present in the request, since the
// found iterator is dereferenced without a check. With duplicate ids, as in
// NeverPutsOneIdTwiceInAGame, the first entry's gender decides.
const MatchingPlayer& playerOf(const MatchingRequest& request, const std::string& id) {
  return *std::find_if(request.players.begin(), request.players.end(),
                       [&](const auto& p) { return p.id == id; });
}

// The four ids of a slot, team A first.
std::vector<std::string> fourOf(const CourtSlot& slot) {
  std::vector<std::string> four = slot.teamAIds;
  four.insert(four.end(), slot.teamBIds.begin(), slot.teamBIds.end());
  return four;
}

// The players of the first game of a result.
std::set<std::string> firstGameOf(const std::optional<MatchingResult>& result) {
  // Needs a result whose first slot is filled: at(0) throws on an empty slot list, and the slot
  // optional is dereferenced unchecked.
  const auto four = fourOf(*result->slots.at(0));
  return std::set<std::string>(four.begin(), four.end());
}

// Looks each id up through playerOf, so every id must belong to a player of the request.
int menIn(const MatchingRequest& request, const std::vector<std::string>& ids) {
  return static_cast<int>(std::count_if(ids.begin(), ids.end(), [&](const auto& id) {
    return playerOf(request, id).gender == Gender::Man;
  }));
}

// The hard rules every result keeps, whatever the random draws.
void expectKeepsTheRules(const MatchingRequest& request, const MatchingResult& result) {
  // One slot per court is expected, filled or empty. The filled flag turns false at the first
  // empty slot, so any filled slot after it fails.
  ASSERT_EQ(result.slots.size(), static_cast<std::size_t>(request.courtCount));
  std::set<std::string> placed;
  bool filled = true;
  for (const auto& slot : result.slots) {
    if (!slot) {
      filled = false;
      continue;
    }
    EXPECT_TRUE(filled) << "filled slots come first";
    ASSERT_EQ(slot->teamAIds.size(), 2u);
    ASSERT_EQ(slot->teamBIds.size(), 2u);
    const auto four = fourOf(*slot);
    // placed spans all slots, so an id used in two games of one result fails here, as does an id
    // repeated within one game.
    for (const auto& id : four) EXPECT_TRUE(placed.insert(id).second) << id << " placed twice";
    switch (slot->gameType) {
      case GameType::Mens: EXPECT_EQ(menIn(request, four), 4); break;
      case GameType::Womens: EXPECT_EQ(menIn(request, four), 0); break;
      // Any other game type, mixed included, needs exactly one man on each side.
      default:
        EXPECT_EQ(menIn(request, slot->teamAIds), 1);
        EXPECT_EQ(menIn(request, slot->teamBIds), 1);
    }
    for (const auto& previous : request.previousGroups) {
      const auto shared = std::count_if(four.begin(), four.end(), [&](const auto& id) {
        return std::find(previous.begin(), previous.end(), id) != previous.end();
      });
      // For the four m1, m2, w1, w2, the previous group {m1, w2, m2, x} shares 3 and is refused,
      // while {m1, w2, x, y} shares 2 and is allowed.
      EXPECT_LT(shared, 3);
    }
    // A legal four must have a key. A count of 1 is still allowed; above 1 the four has met twice
    // and may not meet again.
    const auto key = quartetKey(four);
    ASSERT_TRUE(key.has_value());
    const auto met = request.quartetCounts.find(*key);
    EXPECT_TRUE(met == request.quartetCounts.end() || met->second <= 1);
  }
}

// Slot types in slot order, "-" for an empty slot, joined by commas; "none" for no result.
std::string shapeOf(const std::optional<MatchingResult>& result) {
  // Each accepted shape below is such a string, e.g. "mens,-" for a men's game on the first court
  // and nothing on the second.
  if (!result) return "none";
  std::string shape;
  for (const auto& slot : result->slots) {
    if (!shape.empty()) shape += ",";
    shape += slot ? std::string(domain::storedForm(slot->gameType)) : "-";
  }
  return shape;
}

TEST(AutoMatch, FillsAsManyCourtsAsTheMenAndWomenAllowAndKeepsTheHardRules) {
  struct Case {
    const char* what;
    int men, women, courts;
    std::vector<std::vector<std::string>> previous;
    QuartetCounts quartets;
    std::set<std::string> shapes;
  };
  // The shapes list every acceptable outcome where the random draws may choose between layouts.
  // Five men and three women fill one court only: a men's game leaves one man and three women, and
  // a mixed game leaves three men and one woman. Any four of m1..m5 holds at least three of
  // m1..m4, so that case has no result. With six men, m5 and m6 plus two others share only two.
  const Case cases[] = {
      {"two men, two women, one court", 2, 2, 1, {}, {}, {"mixed"}},
      {"three men and a woman", 3, 1, 3, {}, {}, {"none"}},
      {"four and four on two courts",
       4,
       4,
       2,
       {},
       {},
       {"mens,womens", "womens,mens", "mixed,mixed"}},
      {"five men, three women, two courts", 5, 3, 2, {}, {}, {"mens,-", "mixed,-"}},
      {"eight men on three courts", 8, 0, 3, {}, {}, {"mens,mens,-"}},
      {"previous game with three of the four", 2, 2, 1, {{"m1", "w2", "m2", "x"}}, {}, {"none"}},
      {"previous game with two of the four", 2, 2, 1, {{"m1", "w2", "x", "y"}}, {}, {"mixed"}},
      {"any four of five men repeat a previous four",
       5,
       0,
       1,
       {{"m1", "m2", "m3", "m4"}},
       {},
       {"none"}},
      {"six men avoid the previous four", 6, 0, 1, {{"m1", "m2", "m3", "m4"}}, {}, {"mens"}},
      {"the four met once", 2, 2, 1, {}, {{"m1::m2::w1::w2", 1}}, {"mixed"}},
      {"the four met twice", 2, 2, 1, {}, {{"m1::m2::w1::w2", 2}}, {"none"}},
      {"a fifth man avoids the four that met", 5, 0, 1, {}, {{"m1::m2::m3::m4", 1}}, {"mens"}},
      {"no courts", 4, 4, 0, {}, {}, {"none"}},
      {"empty pool", 0, 0, 2, {}, {}, {"none"}},
  };
  for (const auto& c : cases) {
    MatchingRequest request = requestOf(pool(c.men, c.women), c.courts);
    request.previousGroups = c.previous;
    request.quartetCounts = c.quartets;
    // A fixed seed makes each case reproducible; the rule check runs on whatever shape comes out.
    platform::Mulberry32 random(7);
    const auto result = autoMatch(request, random);
    EXPECT_TRUE(c.shapes.count(shapeOf(result))) << c.what << ": " << shapeOf(result);
    if (result) expectKeepsTheRules(request, *result);
  }
}

// Five men give five possible fours, and four of them met once, so only m2, m3, m4, m5 is fresh
// and must win for every seed. fourOf lists team A first, so the comparison relies on quartetKey
// giving one key for any order of the four.
TEST(AutoMatch, AFourThatMetOnceIsTakenOnlyWhenNoOtherFourExists) {
  MatchingRequest request = requestOf(pool(5, 0), 1);
  request.quartetCounts = {
      {"m1::m2::m3::m4", 1}, {"m1::m2::m3::m5", 1}, {"m1::m2::m4::m5", 1}, {"m1::m3::m4::m5", 1}};
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    platform::Mulberry32 random(seed);
    const auto result = autoMatch(request, random);
    ASSERT_TRUE(result);
    EXPECT_EQ(quartetKey(fourOf(*result->slots[0])), "m2::m3::m4::m5") << seed;
  }
}

TEST(AutoMatch, MakesExactlyTheDrawsOfItsFixedOrder) {
  // Four and four on two courts: five patterns, two of them fill both courts.
  // Shuffle: 4 draws. Each attempt: 4 men + 4 women + 1 for the two game types.
  MatchingRequest request = requestOf(pool(4, 4), 2);
  request.attemptsPerPattern = 3;
  testing::CountingRandom random(11);
  ASSERT_TRUE(autoMatch(request, random));
  // Two patterns fill both courts, each tried 3 times at 9 draws: 4 + 2 × 3 × 9 = 58 draws in all.
  EXPECT_EQ(random.draws(), 4u + 2 * 3 * (8 + 1));

  // A four that met once fails the first pass: every attempt is made twice.
  MatchingRequest repeated = requestOf(pool(2, 2), 1);
  repeated.quartetCounts = {{"m1::m2::w1::w2", 1}};
  testing::CountingRandom twice(11);
  ASSERT_TRUE(autoMatch(repeated, twice));
  // Only one pattern fits two men and two women on one court, so there is no shuffle draw and no
  // game-type draw. 2 passes × 300 attempts × 4 draws = 2400, which matches 300 attempts per
  // pattern when attemptsPerPattern is not set.
  EXPECT_EQ(twice.draws(), 2u * 300 * 4);
}

TEST(AutoMatch, DrawsMenThenWomenInRequestOrderAndOrdersByJitteredPriority) {
  // One pattern, one attempt: draws for m1, m2, w1, w2 and none for one game type.
  testing::ScriptedRandom random({0.9, 0.1, 0.5, 0.2});
  MatchingRequest request = requestOf(pool(2, 2), 1);
  request.attemptsPerPattern = 1;
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  // ScriptedRandom throws on a fifth read, so this also shows that the single game type costs no
  // draw.
  EXPECT_EQ(random.used(), 4u);
  // Group (m2, m1, w2, w1); equal costs keep m0 + w0 against m1 + w1.
  EXPECT_EQ(result->slots[0]->teamAIds, (std::vector<std::string>{"m2", "w2"}));
  EXPECT_EQ(result->slots[0]->teamBIds, (std::vector<std::string>{"m1", "w1"}));
}

TEST(AutoMatch, JitterReordersOnlyPlayersWithinTenPoints) {
  // m1's draw of 0 cannot bring 10.5 below m2's 0 + 9.9.
  testing::ScriptedRandom random({0.0, 0.99, 0.0, 0.0, 0.0, 0.0, 0.0});
  MatchingRequest request =
      requestOf({pooled("m1", Gender::Man, Grade::C, 10.5), pooled("m2", Gender::Man),
                 pooled("m3", Gender::Man), pooled("m4", Gender::Man),
                 pooled("m5", Gender::Man, Grade::C, 0.5)},
                1);
  request.attemptsPerPattern = 1;
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  EXPECT_EQ(firstGameOf(result).count("m1"), 0u);
}

TEST(AutoMatch, LowerSummedPriorityWinsOverBetterGradeBalance) {
  // m1-m4 are four different grades (8000 and more); with m5 (S) a much better
  // game is possible, but m5 is 5 points less urgent.
  const auto requestWith = [](double m5Priority) {
    return requestOf({pooled("m1", Gender::Man, Grade::S), pooled("m2", Gender::Man, Grade::A),
                      pooled("m3", Gender::Man, Grade::C), pooled("m4", Gender::Man, Grade::E),
                      pooled("m5", Gender::Man, Grade::S, m5Priority)},
                     1);
  };
  // Both runs use seed 3, so only m5's priority differs between them.
  platform::Mulberry32 first(3);
  EXPECT_EQ(firstGameOf(autoMatch(requestWith(5), first)),
            (std::set<std::string>{"m1", "m2", "m3", "m4"}));
  // At equal priority the grade balance decides, and takes m5 instead of m4 (E).
  platform::Mulberry32 second(3);
  EXPECT_EQ(firstGameOf(autoMatch(requestWith(0), second)),
            (std::set<std::string>{"m1", "m2", "m3", "m5"}));
}

// If each player in the game gains one game, leaving m5 out gives 4, 4, 4, 4, 2 (spread 2), while
// taking m5 gives 4, 4, 4, 3, 3 (spread 1). Spread is compared ahead of priority.
TEST(AutoMatch, EvensOutGameCountsBeforeAnythingElse) {
  // Leaving out the man with fewer games would widen the spread of game counts.
  std::vector<MatchingPlayer> players = pool(5, 0);
  for (auto& p : players) p.opportunityCount = 3;
  players[4].opportunityCount = 2;
  players[4].priority = 5;  // less urgent, but within the jitter
  const MatchingRequest request = requestOf(players, 1);
  platform::Mulberry32 random(5);
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  EXPECT_EQ(firstGameOf(result).count("m5"), 1u);
}

TEST(AutoMatch, MixedGameOfGradesAAndDPutsAWithDOnBothSides) {
  const MatchingRequest request =
      requestOf({pooled("mA", Gender::Man, Grade::A), pooled("mD", Gender::Man, Grade::D),
                 pooled("wA", Gender::Woman, Grade::A), pooled("wD", Gender::Woman, Grade::D)},
                1);
  platform::Mulberry32 random(1);
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  // A mixed game has one man per team, so one A and one D on team A leaves the other A and D on
  // team B.
  const auto& teamA = result->slots[0]->teamAIds;
  const auto grades =
      std::set<Grade>{playerOf(request, teamA[0]).grade, playerOf(request, teamA[1]).grade};
  EXPECT_EQ(grades, (std::set<Grade>{Grade::A, Grade::D}));
}

// The ids contain "::", the separator inside pair and quartet keys, so count keys must be read by
// whole ids. Partner counts of 100 steer the split away from pairing a with a::b and b::c with c.
TEST(AutoMatch, ReadsCountKeysWhoseIdsHoldTheSeparator) {
  MatchingRequest request = requestOf({pooled("a", Gender::Man), pooled("a::b", Gender::Man),
                                       pooled("b::c", Gender::Man), pooled("c", Gender::Man)},
                                      1);
  request.partnerCounts = {{pairKey("a", "a::b"), 100}, {pairKey("b::c", "c"), 100}};
  platform::Mulberry32 random(2);
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  for (const auto* team : {&result->slots[0]->teamAIds, &result->slots[0]->teamBIds}) {
    const std::set<std::string> ids(team->begin(), team->end());
    EXPECT_NE(ids, (std::set<std::string>{"a", "a::b"}));
    EXPECT_NE(ids, (std::set<std::string>{"b::c", "c"}));
  }
  // A count of 2 on the only possible four refuses every game, so reusing the already drawn source
  // cannot change the outcome.
  request.quartetCounts = {{*quartetKey({"a", "a::b", "b::c", "c"}), 2}};
  EXPECT_FALSE(autoMatch(request, random));
}

// Two entries share the id "a". Every seed must still give a game where a appears once, so the
// four can only be a, b, c and d.
TEST(AutoMatch, NeverPutsOneIdTwiceInAGame) {
  const MatchingRequest request =
      requestOf({pooled("a", Gender::Man), pooled("a", Gender::Man), pooled("b", Gender::Man),
                 pooled("c", Gender::Man), pooled("d", Gender::Man)},
                1);
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    platform::Mulberry32 random(seed);
    const auto result = autoMatch(request, random);
    ASSERT_TRUE(result);
    expectKeepsTheRules(request, *result);
  }
}

TEST(AutoMatch, TheSameSeedGivesTheSameResult) {
  std::vector<MatchingPlayer> players;
  platform::Mulberry32 roster(99);
  // Forty players get random gender, grade, priority 0..299 and 0..3 earlier games from a separate
  // seed-99 source, so only the two seed-2024 sources feed autoMatch.
  for (int i = 0; i < 40; ++i) {
    players.push_back(pooled("p" + std::to_string(i),
                             roster.next() < 0.5 ? Gender::Man : Gender::Woman,
                             domain::kAllGrades[static_cast<std::size_t>(roster.next() * 6)],
                             std::floor(roster.next() * 300), static_cast<int>(roster.next() * 4)));
  }
  MatchingRequest request = requestOf(players, 4);
  request.partnerCounts = {{"p1::p2", 100}, {"p3::p4", 50}};
  request.opponentCounts = {{"p1::p3", 20}};
  request.previousGroups = {{"p1", "p2", "p3", "p4"}};
  platform::Mulberry32 first(2024);
  platform::Mulberry32 second(2024);
  const auto a = autoMatch(request, first);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, autoMatch(request, second));
  expectKeepsTheRules(request, *a);
}

TEST(AutoMatch, SplitsEveryGameTheCheapestWayByTheSharedTeamCost) {
  std::vector<MatchingPlayer> players;
  platform::Mulberry32 make(17);
  for (int i = 0; i < 24; ++i) {
    players.push_back(pooled("p" + std::to_string(i), i % 2 ? Gender::Man : Gender::Woman,
                             domain::kAllGrades[static_cast<std::size_t>(make.next() * 6)]));
  }
  // Odd indexes are men, so 12 men and 12 women can fill all five courts, which the check on each
  // slot demands. About 30% of pairs get a partner or opponent count below 120.
  MatchingRequest request = requestOf(players, 5);
  for (int i = 0; i < 24; ++i) {
    for (int j = i + 1; j < 24; ++j) {
      const auto key = pairKey("p" + std::to_string(i), "p" + std::to_string(j));
      if (make.next() < 0.3) request.partnerCounts[key] = std::floor(make.next() * 120);
      if (make.next() < 0.3) request.opponentCounts[key] = std::floor(make.next() * 120);
    }
  }
  const auto refs = [&](const std::vector<std::string>& ids) {
    std::vector<domain::PlayerRef> team;
    for (const auto& id : ids) {
      const auto& p = playerOf(request, id);
      domain::PlayerRef ref;
      ref.id = p.id;
      ref.gender = p.gender;
      ref.grade = p.grade;
      team.push_back(ref);
    }
    return team;
  };
  platform::Mulberry32 random(8);
  const auto result = autoMatch(request, random);
  ASSERT_TRUE(result);
  for (const auto& slot : result->slots) {
    ASSERT_TRUE(slot);
    const auto a = refs(slot->teamAIds);
    const auto b = refs(slot->teamBIds);
    const double chosen = teamCost(a, b, request.partnerCounts, request.opponentCounts);
    std::vector<domain::PlayerRef> four = a;
    four.insert(four.end(), b.begin(), b.end());
    const Teams cheapest =
        splitTeams(four, slot->gameType, request.partnerCounts, request.opponentCounts);
    // Only costs are compared, so another split with the same cost also passes.
    EXPECT_EQ(chosen, teamCost(cheapest.teamA, cheapest.teamB, request.partnerCounts,
                               request.opponentCounts));
  }
}

TEST(AutoMatch, GivesUpWhenAskedToStop) {
  // The stop is requested before the call, so the search gives up after the pattern shuffle
  // without making any attempt.
  std::stop_source stop;
  stop.request_stop();
  testing::CountingRandom random(1);
  EXPECT_FALSE(autoMatch(requestOf(pool(4, 4), 2), random, stop.get_token()));
  EXPECT_EQ(random.draws(), 4u);  // the pattern shuffle only
}

// Reading only the draws that matter, on one thread or several, must give what
// reading every draw in order gives, and leave the source at the same place.
TEST(AutoMatch, AnswersAlikeWhateverDrawsItReadsAndOnAnyNumberOfThreads) {
  platform::Mulberry32 make(31);
  for (int round = 0; round < 12; ++round) {
    std::vector<MatchingPlayer> players;
    // Each round has 8 to 67 players, 1 to 8 courts and 1 to 30 attempts per pattern.
    const int size = 8 + static_cast<int>(make.next() * 60);
    for (int i = 0; i < size; ++i) {
      // Two rounds in three use priority steps of 7.5 (0, 7.5, 15, 22.5), so some priorities lie
      // beyond the ten-point jitter. Every third round uses steps of 0.1, so all of them lie
      // within it.
      players.push_back(pooled("p" + std::to_string(i),
                               make.next() < 0.5 ? Gender::Man : Gender::Woman,
                               domain::kAllGrades[static_cast<std::size_t>(make.next() * 6)],
                               std::floor(make.next() * 4) * (round % 3 ? 7.5 : 0.1),
                               static_cast<int>(make.next() * 3)));
    }
    MatchingRequest request = requestOf(players, 1 + static_cast<int>(make.next() * 8));
    request.attemptsPerPattern = 1 + static_cast<int>(make.next() * 30);
    // Odd rounds add previous groups, partner counts and a four that met once, so the repeat rules
    // come into play.
    if (round % 2) {
      request.previousGroups = {{"p0", "p1", "p2", "p3"}, {"p4", "p5", "p6", "p7"}};
      request.partnerCounts = {{pairKey("p0", "p4"), 100}, {pairKey("p1", "p5"), 50}};
      request.quartetCounts = {{*quartetKey({"p0", "p4", "p5", "p1"}), 1}};
    }
    // Scales a draw in [0, 1) to the full 32-bit seed range.
    const auto seed = static_cast<std::uint32_t>(make.next() * 4294967296.0);
    // A source that can only be read in order: the search then reads every draw.
    testing::CountingRandom inOrder(seed);
    const auto expected = autoMatch(request, inOrder);
    // The draw after the search marks where the source was left; each threaded run must leave its
    // own source at the same place.
    const double nextDraw = inOrder.next();
    for (const unsigned threads : {1u, 2u, 3u, 4u}) {
      platform::Mulberry32 random(seed);
      EXPECT_EQ(autoMatchOnThreads(request, random, {}, threads), expected)
          << "round " << round << ", " << threads << " threads";
      EXPECT_EQ(random.next(), nextDraw) << "round " << round << ", " << threads << " threads";
    }
  }
}

TEST(IsBetterCandidate, ComparesSpreadThenPriorityThenRepeatsThenQuality) {
  // The first member is left empty, followed by spread, priority, repeats and quality. Lower is
  // better in each, and a field decides only when all fields before it tie.
  const auto candidate = [](double spread, double priority, double repeats, double quality) {
    return MatchingCandidate{{}, spread, priority, repeats, quality};
  };
  const MatchingCandidate best = candidate(1, 100, 0, 500);
  struct Case {
    const char* what;
    MatchingCandidate challenger;
    bool better;
  };
  const Case cases[] = {
      {"lower spread beats everything after it", candidate(0, 900, 2, 9000), true},
      {"higher spread loses", candidate(2, 0, 0, 0), false},
      {"lower priority beats worse quality", candidate(1, 99.5, 1, 9000), true},
      {"fewer repeated fours", candidate(1, 100, -1, 9000), true},
      {"more repeated fours", candidate(1, 100, 1, 0), false},
      {"better quality", candidate(1, 100, 0, 499), true},
      {"full tie keeps the first found", candidate(1, 100, 0, 500), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isBetterCandidate(c.challenger, &best), c.better) << c.what;
  // With no current best, any candidate counts as better.
  EXPECT_TRUE(isBetterCandidate(best, nullptr));
}

}  // namespace
}  // namespace plumora::matching
