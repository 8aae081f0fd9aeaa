/*
 * Tests fillSlots, which completes a four-slot game on a target court from a ranked roster, and
 * exhaustiveFill, which tries arrangements of candidates in the empty slots. The SlotFill fixture
 * holds roster, current games and court queues, and each fill call builds an evening with no
 * history from them. FillTarget picks the game by court and position, with a flag for the current
 * game, and FillRules relaxes the repeat rule or drops the game-type rules.
 */
#include "matching/slot_fill.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Grade;
using domain::Participant;
using testing::game;
using testing::man;
using testing::woman;

using plumora::testing::fixed_time::kNow;

std::vector<std::string> idsOf(const std::optional<FourPlayers>& four) {
  std::vector<std::string> ids;
  if (four) {
    for (const auto& p : *four) ids.push_back(p.id);
  }
  return ids;
}

std::vector<std::string> ids(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// One evening: the roster in first-care order, no history, the board as each test
// sets it.
class SlotFill : public ::testing::Test {
 protected:
  std::optional<FourPlayers> fill(const FillTarget& target, const SlotIds& slots,
                                  FillRules rules = {}, std::set<std::string> excluded = {}) {
    const HistoryIndex history({}, std::nullopt);
    // The roster serves both as roster and as ranking order, so roster position is rank.
    const FillEvening evening{roster, roster, history, kNow};
    return fillSlots(evening, FillBoard{current, queues}, target, slots, excluded, rules);
  }

  // Kept men k1, k2, k3 and the waiting game k1 k2 / k3 + empty on court 1.
  void keptMen() {
    roster = {man("k1"), man("k2"), man("k3")};
    queues[1] = {game("wait-1", 1, {man("k1"), man("k2")}, {man("k3"), man("gone")})};
  }

  std::vector<Participant> roster;
  std::vector<CourtMatch> current;
  domain::CourtQueues queues;
};

TEST_F(SlotFill, OneEmptySlotTakesTheBestRankedManWhoRepeatsNoNeighbour) {
  keptMen();
  // w1 ranks first but breaks the mens game; m1 would repeat three of the game before.
  roster.insert(roster.begin(), {woman("w1"), man("m1"), man("m2"), man("m3")});
  queues[1].insert(queues[1].begin(),
                   game("before", 1, {man("k1"), man("k2")}, {man("m1"), man("x")}));
  // Targets the second game in court 1's queue, so the inserted game "before" is the one just
  // ahead of it.
  const FillTarget second{1, 1, false};

  // w1 cannot join a men's game, and m1 with k1 and k2 would repeat three of the game before, so
  // the first acceptable man is m2.
  EXPECT_EQ(idsOf(fill(second, {"k1", "k2", "k3", ""})), ids({"k1", "k2", "k3", "m2"}));
  EXPECT_EQ(idsOf(fill(second, {"k1", "k2", "k3", ""}, {true, true})),
            ids({"k1", "k2", "k3", "m1"}))
      << "relaxed drops the rule against the game just before";
  EXPECT_EQ(idsOf(fill(second, {"k1", "k2", "k3", ""}, {false, false})),
            ids({"k1", "k2", "k3", "w1"}))
      << "without the game-type rules the best-ranked woman is taken";
}

TEST_F(SlotFill, CandidatesAreAvailableFreeAndNotExcludedOrAlongside) {
  keptMen();
  Participant resting = man("resting");
  resting.status = domain::ParticipantStatus::Resting;
  roster.insert(roster.begin(), {resting, man("ready"), man("playing"), man("alongside"),
                                 man("excluded"), man("ok")});
  CourtMatch ready = game("r", 2, {man("ready"), man("a2")}, {man("b2"), man("c2")});
  CourtMatch playing = game("p", 3, {man("playing"), man("a3")}, {man("b3"), man("c3")});
  playing.startedAt = kNow;
  CourtMatch done = game("d", 4, {man("done-player"), man("a4")}, {man("b4"), man("c4")});
  done.startedAt = kNow - 1;
  done.endedAt = kNow;
  // Inserted at place 5, done-player ranks ahead of ok; its game on court 4 has ended, so it is
  // taken, while resting, ready, playing, alongside and excluded are passed over.
  roster.insert(roster.begin() + 5, man("done-player"));
  current = {ready, playing, done};
  // alongside sits in court 2's first waiting game, the same queue place as the target.
  queues[2] = {game("q2", 2, {man("alongside"), man("a5")}, {man("b5"), man("c5")})};

  EXPECT_EQ(idsOf(fill({1, 0, false}, {"k1", "k2", "k3", ""}, {}, {"excluded"})),
            ids({"k1", "k2", "k3", "done-player"}))
      << "a player whose game has ended is free again";
}

TEST_F(SlotFill, AKeptPlayerWhoPlaysAlongsideCannotBeCompleted) {
  keptMen();
  roster.push_back(man("m1"));
  // k1 is kept here but is also in court 2's first waiting game, so no rule setting lets the game
  // be completed.
  queues[2] = {game("q2", 2, {man("k1"), man("a")}, {man("b"), man("c")})};
  for (const bool relaxed : {false, true}) {
    EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "k3", ""}, {relaxed, true})) << relaxed;
  }
}

TEST_F(SlotFill, NoneForAnIdNotOnTheRosterOrWithNobodyEligible) {
  keptMen();
  EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "k3", ""})) << "nobody left to choose";
  roster.push_back(man("m1"));
  // A kept id missing from the roster gives no result even though m1 is free.
  EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "gone", ""})) << "gone is not on the roster";
  EXPECT_TRUE(fill({1, 0, false}, {"k1", "k2", "k3", ""}));
  EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "k3", ""}, {}, {"m1"}));
}

TEST_F(SlotFill, OnlyTheFrontOfTheCandidateListIsTried) {
  // Kept: a man and a woman on team A; team B needs one man and one woman, or with
  // three or four empty slots at least one man among the candidates.
  struct Case {
    const char* what;
    SlotIds slots;
    int womenFirst;
    bool found;
  };
  // The man stands at place womenFirst+1 among the candidates; kept players are not candidates,
  // but kw is once her slot is empty, so with three empty slots kw plus 11 women put him 13th,
  // past the limit of 12.
  const Case cases[] = {
      {"two empty, man 19th", {"k1", "kw", "", ""}, 18, false},
      {"two empty, man 18th", {"k1", "kw", "", ""}, 17, true},
      // kw is a candidate here: she and the women before the man make the count.
      {"three empty, man 13th", {"k1", "", "", ""}, 11, false},
      {"three empty, man 12th", {"k1", "", "", ""}, 10, true},
  };
  for (const auto& c : cases) {
    roster = {man("k1"), woman("kw")};
    for (int i = 0; i < c.womenFirst; ++i) roster.push_back(woman("w" + std::to_string(i)));
    roster.push_back(man("late-man"));
    queues = {};
    EXPECT_EQ(fill({1, 0, false}, c.slots).has_value(), c.found) << c.what;
  }
  // candidateLimit takes the number of empty slots and the list size: with one or no empty slot
  // the whole list is searched, with two it stops at 18, and with three or four at 12, never past
  // the list's length.
  EXPECT_EQ(candidateLimit(0, 40), 40u);
  EXPECT_EQ(candidateLimit(1, 40), 40u);
  EXPECT_EQ(candidateLimit(2, 40), 18u);
  EXPECT_EQ(candidateLimit(3, 40), 12u);
  EXPECT_EQ(candidateLimit(4, 40), 12u);
  EXPECT_EQ(candidateLimit(4, 5), 5u);
}

TEST_F(SlotFill, SameCandidatesInSwappedSlotsGoByGameCostThenFirstFound) {
  // Slots 2 and 4 are empty; a and b, the two best-ranked, take them either way round.
  roster = {man("s", Grade::S), man("e", Grade::E), man("a", Grade::S), man("b", Grade::E)};
  // Team A is s plus slot 2 and team B is e plus slot 4; putting the E player b beside s gives S+E
  // against E+S.
  EXPECT_EQ(idsOf(fill({1, 0, false}, {"s", "", "e", ""})), ids({"s", "b", "e", "a"}))
      << "S+E against E+S is balanced; S+S against E+E is not";
  roster = {man("s"), man("e"), man("a"), man("b")};
  EXPECT_EQ(idsOf(fill({1, 0, false}, {"s", "", "e", ""})), ids({"s", "a", "e", "b"}))
      << "equal cost: the earlier candidate in the earlier empty slot";
}

TEST_F(SlotFill, MixedGamesNeedAManAndAWomanOnEachTeam) {
  roster = {man("k1"), man("k2"), woman("w1"), woman("w2")};
  // Both men kept on team A: no mixed split is possible and two women make 2 men.
  EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "", ""}));
  // With k1 on team A and k2 on team B, one woman joins each team.
  EXPECT_EQ(idsOf(fill({1, 0, false}, {"k1", "", "k2", ""})), ids({"k1", "w1", "k2", "w2"}));
  EXPECT_TRUE(fill({1, 0, false}, {"k1", "k2", "", ""}, {false, false}))
      << "a direct game takes any mix";
}

TEST_F(SlotFill, FillingACurrentGameDoesNotCountTheGameItselfAsTheGameBefore) {
  roster = {man("k1"), man("k2"), man("k3"), man("m1")};
  CourtMatch ready = game("ready", 1, {man("k1"), man("k2")}, {man("k3"), man("leaving")});
  ready.origin = domain::MatchOrigin::Manual;
  current = {ready};
  // When the current game itself is filled, the manually made ready game is not its own game
  // before, so m1 may complete it.
  EXPECT_EQ(idsOf(fill({1, 0, true}, {"k1", "k2", "k3", ""})), ids({"k1", "k2", "k3", "m1"}));
  EXPECT_FALSE(fill({1, 0, false}, {"k1", "k2", "k3", ""}))
      << "as the next waiting game, three of the four would repeat the game on court";
}

TEST(ExhaustiveFill, KeepsTheFirstArrangementOfTheLowestScore) {
  const Participant a = man("a"), b = man("b"), c = man("c"), d = man("d");
  const std::vector<const Participant*> candidates{&b, &c, &d};
  // Accepts any arrangement, and flat scores all arrangements alike, so the first one tried wins.
  const auto none = [](const SlotPlayers&) { return true; };
  const auto flat = [](const SlotPlayers&, std::span<const Participant* const>) { return 1.0; };
  // With a fixed in slot 0, candidates go into slots 1 to 3 in list order first, so b, c, d is the
  // first arrangement.
  auto best = exhaustiveFill({&a, nullptr, nullptr, nullptr}, candidates, 24, none, flat);
  ASSERT_TRUE(best);
  EXPECT_EQ((*best)[1], &b);
  EXPECT_EQ((*best)[2], &c);
  EXPECT_EQ((*best)[3], &d);

  // The score sees the chosen ones in the order they were chosen.
  const auto dLast = [&](const SlotPlayers&, std::span<const Participant* const> chosen) {
    return chosen.back() == &d ? 0.0 : 1.0;
  };
  best = exhaustiveFill({&a, nullptr, nullptr, nullptr}, candidates, 24, none, dLast);
  EXPECT_EQ((*best)[3], &d);
  // A limit of 2 leaves only b and c to try.
  EXPECT_FALSE(exhaustiveFill({&a, nullptr, nullptr, nullptr}, candidates, 2, none, flat))
      << "two candidates cannot fill three slots";
  EXPECT_FALSE(exhaustiveFill(
      {&a, &b, &c, &d}, {}, 24, [](const SlotPlayers&) { return false; }, flat));
  EXPECT_TRUE(exhaustiveFill({&a, &b, &c, &d}, {}, 24, none, flat));
  const std::vector<const Participant*> alreadyIn{&a, &b};
  EXPECT_FALSE(exhaustiveFill({&a, nullptr, &c, &d}, {&a}, 24, none, flat))
      << "a candidate already in the slots is skipped";
  EXPECT_TRUE(exhaustiveFill({&a, nullptr, &c, &d}, alreadyIn, 24, none, flat));
}

}  // namespace
}  // namespace plumora::matching
