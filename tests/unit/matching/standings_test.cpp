/*
 * Tests how players are ranked and labelled from their standings. firstCareOrder sorts by priority
 * score and then by tie-breakers, and firstCareList and immediatelyAvailableCount skip players who
 * are unavailable or in a current game. restProtectionList picks players who have rested again and
 * again, fairnessWarning and rosterCardCounters build the texts shown, and buildStandings counts
 * queued games per player. The helpers make a man with the given history stats, whose completed
 * games also serve as the standing's load.
 */
#include "matching/standings.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CourtMatch;
using domain::Participant;
using testing::game;
using testing::man;
using testing::woman;

HistoryStats stats(int games, int consecutive, int consecutiveRests, std::int64_t wait) {
  return HistoryStats{games, 0, consecutive, consecutiveRests, wait};
}

ParticipantStanding standing(std::string id, HistoryStats s, int queued = 0,
                             domain::Millis joinedAt = 0) {
  Participant p = man(std::move(id));
  p.joinedAt = joinedAt;
  return ParticipantStanding{p, s, s.games, queued};
}

std::vector<std::string> idsOf(const std::vector<ParticipantStanding>& list) {
  std::vector<std::string> ids;
  for (const auto& s : list) ids.push_back(s.player.id);
  return ids;
}

TEST(FirstCareOrder, RanksByScoreThenFewerGamesLongerWaitEarlierRegistrationRosterOrder) {
  // Scores: played-more 200; the players with one game 100; queued 100 from its queued game alone;
  // and rested-twice 300 - 10000 - 90, so it comes first.
  const std::vector<ParticipantStanding> roster{
      standing("played-more", stats(2, 0, 0, 0)),
      // Same score (100) reached with fewer completed games: one queued game.
      standing("queued", stats(0, 0, 0, 0), 1),
      standing("joined-first", stats(1, 0, 0, 0), 0, 10),
      standing("registered-later", stats(1, 0, 0, 0), 0, 20),
      standing("registered-earlier", stats(1, 0, 0, 0), 0, 10),
      standing("roster-second", stats(1, 0, 0, 0), 0, 10),
      standing("rested-twice", stats(3, 0, 2, 0)),
  };
  // joined-first, registered-earlier and roster-second tie on score, games, wait and joinedAt 10,
  // so roster order decides; registered-later joined at 20.
  EXPECT_EQ(
      idsOf(firstCareOrder(roster)),
      (std::vector<std::string>{"rested-twice", "queued", "joined-first", "registered-earlier",
                                "roster-second", "registered-later", "played-more"}));
}

TEST(FirstCareOrder, LongerWaitComesFirstAmongEqualScoresAndGames) {
  // The score counts at most 120 minutes, so both score 100 - 90; the order still
  // prefers the longer wait.
  const std::vector<ParticipantStanding> roster{standing("shorter", stats(1, 0, 0, 120)),
                                                standing("longer", stats(1, 0, 0, 130))};
  EXPECT_EQ(idsOf(firstCareOrder(roster)), (std::vector<std::string>{"longer", "shorter"}));
}

class BoardLists : public ::testing::Test {
 protected:
  BoardLists() {
    resting.status = domain::ParticipantStatus::Resting;
    // endedAt is set before ended is copied into current, so that copy is over and e, f, g and h
    // are free again.
    ended.endedAt = 5;
    current = {playing, ended};
  }

  Participant a = man("a"), b = man("b"), c = woman("c"), d = woman("d");
  Participant e = man("e"), f = man("f"), g = woman("g"), h = woman("h");
  Participant resting = man("resting");
  CourtMatch playing = game("g1", 1, {a, c}, {b, d});
  CourtMatch ended = game("g2", 2, {e, g}, {f, h});
  std::vector<CourtMatch> current;
};

TEST_F(BoardLists, FirstCareListSkipsPlayersOnCourtAndNotAvailableAndStopsAtFive) {
  std::vector<ParticipantStanding> ordered;
  for (const auto& p : {a, resting, e, f, g, h, man("x"), man("y")}) {
    ordered.push_back(ParticipantStanding{p, {}, 0, 0});
  }
  // a is in a current game that has not ended and resting is unavailable; of the six left, the
  // list stops after five.
  EXPECT_EQ(idsOf(firstCareList(ordered, current)),
            (std::vector<std::string>{"e", "f", "g", "h", "x"}));
  // The count has no cap of five: e, f, g, h, x and y.
  EXPECT_EQ(immediatelyAvailableCount(ordered, current), 6);
}

TEST_F(BoardLists, RestProtectionKeepsAvailablePlayersOnCourtInRosterOrder) {
  const std::vector<ParticipantStanding> standings{
      ParticipantStanding{a, stats(0, 0, 2, 0), 0, 0},
      ParticipantStanding{resting, stats(0, 0, 3, 0), 0, 0},
      ParticipantStanding{e, stats(0, 0, 1, 0), 0, 0},
      ParticipantStanding{f, stats(0, 0, 4, 0), 0, 0},
  };
  // Only a and f are available with at least two rests in a row; resting has three but is resting,
  // and e has only one.
  EXPECT_EQ(idsOf(restProtectionList(standings)), (std::vector<std::string>{"a", "f"}));
}

TEST(FairnessWarning, WarnsOfAThirdGameInARowThenOfGamesAboveTheLeast) {
  const std::vector<ParticipantStanding> standings{
      standing("least", stats(1, 0, 0, 0)),
      standing("run", stats(3, 2, 0, 0)),
      standing("two-more", stats(2, 1, 0, 0), 1),
      standing("one-more", stats(2, 1, 0, 0)),
  };
  const int least = minimumLoad(standings);
  EXPECT_EQ(least, 1);
  EXPECT_EQ(fairnessWarning(standings[0], least), std::nullopt);
  // run has played two in a row, so its warning is about a third game; that comes before the load
  // message, even though its 3 games are 2 above least.
  EXPECT_EQ(fairnessWarning(standings[1], least), "다음 경기 출전 시 3경기 연속 가능");
  // two-more counts its queued game: 2 completed plus 1 queued is 2 above least, while one-more is
  // only 1 above and gets nothing.
  EXPECT_EQ(fairnessWarning(standings[2], least), "최소 참가자보다 예정 포함 2경기 많음");
  EXPECT_EQ(fairnessWarning(standings[3], least), std::nullopt);
  EXPECT_EQ(minimumLoad({}), 0);
}

TEST_F(BoardLists, RosterCardCountersShowRunAndWaitOnlyWhenTheyApply) {
  const auto card = [&](const Participant& p, HistoryStats s) {
    // Every card gets rests set to 4, so that segment stays fixed across the cases.
    s.rests = 4;
    return rosterCardCounters(ParticipantStanding{p, s, s.games, 0}, current);
  };
  EXPECT_EQ(card(man("x"), stats(3, 2, 0, 12)), "게임 3 · 휴식 4 · 연속 2 · 대기 12분");
  EXPECT_EQ(card(man("x"), stats(3, 0, 0, 12)), "게임 3 · 휴식 4 · 대기 12분");
  EXPECT_EQ(card(resting, stats(3, 0, 0, 12)), "게임 3 · 휴식 4");
  // In a current game, even one that has ended: no wait shown.
  EXPECT_EQ(card(e, stats(3, 1, 0, 12)), "게임 3 · 휴식 4 · 연속 1");
}

TEST(QueueCounts, CountWaitingGamesAndDirectGamesPerPlayer) {
  const Participant a = man("a");
  domain::CourtQueues queues;
  queues[1] = {game("q1", 1, {a, man("b")}, {man("c"), man("d")}),
               testing::directGame("q2", 1, {a, man("e")}, {man("f"), man("g")})};
  queues[2] = {testing::directGame("q3", 2, {a, man("h")}, {man("i"), man("j")})};
  EXPECT_EQ(directGameCount("a", queues), 2);
  EXPECT_EQ(directGameCount("b", queues), 0);
  const HistoryIndex noHistory({}, std::nullopt);
  const auto standings = buildStandings({a, man("b"), man("z")}, noHistory, queues, 0);
  // a is in all three queued games, direct or not; b is in one, z in none.
  EXPECT_EQ(standings[0].queued, 3);
  EXPECT_EQ(standings[1].queued, 1);
  EXPECT_EQ(standings[2].queued, 0);
}

}  // namespace
}  // namespace plumora::matching
