/*
 * Tests the history statistics of the matching. It checks which completed games belong to today's
 * session, in what order rounds fall, and each player's counts of games, rests, runs and wait. It
 * also checks the typical game length, and that a HistoryIndex fed games one at a time answers
 * like one rebuilt from the whole history. Times are milliseconds around kStart. The fixtures mix
 * a round from an earlier evening, a late joiner and a player back from resting.
 */
#include "matching/history_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::CompletedGame;
using domain::Participant;
using testing::completed;
using testing::kMinute;
using testing::man;

constexpr domain::Millis kStart = 1'700'000'000'000;

// joinedAt marks when the player registered, and availableSince when they last became free to
// play; the two differ for a player back from resting.
Participant joined(std::string id, domain::Millis joinedAt, domain::Millis availableSince) {
  Participant p = man(std::move(id));
  p.joinedAt = joinedAt;
  p.availableSince = availableSince;
  return p;
}

domain::CourtSettings settings() {
  domain::CourtSettings s;
  s.count = 1;
  s.numbers = {1};
  s.sessionStartedAt = kStart;
  return s;
}

class EveningHistory : public ::testing::Test {
 protected:
  const Participant a = joined("a", kStart, kStart);
  const Participant b = joined("b", kStart, kStart);
  const Participant late = joined("late", kStart + 50 * kMinute, kStart + 50 * kMinute);
  // Played R1, went resting, available again after R2 finished.
  const Participant back = joined("back", kStart, kStart + 45 * kMinute);
  const std::vector<Participant> roster{a, b, late, back};
  // Listed out of completion order on purpose. Y ended a day before the session started, so it is
  // not one of today's rounds.
  const std::vector<CompletedGame> history{
      completed("R3", kStart + 60 * kMinute, {a, man("c")}, {man("e"), man("f")}),
      completed("Y", kStart - 24 * 60 * kMinute, {a, b}, {man("c"), man("d")}),
      completed("R1", kStart + 20 * kMinute, {a, b}, {back, man("d")}),
      completed("R2", kStart + 40 * kMinute, {a, man("e")}, {man("f"), man("g")}),
  };
  const domain::Millis now = kStart + 75 * kMinute;

  HistoryStats statsOf(const std::string& id) const {
    return historyStats(id, roster, history, settings(), now);
  }
};

TEST_F(EveningHistory, TodayLeavesOutEarlierEveningsAndRoundsFollowCompletion) {
  // Without court settings there is no session start, so every game counts as today's.
  EXPECT_EQ(todayGames(history, settings()).size(), 3u);
  EXPECT_EQ(todayGames(history, std::nullopt).size(), 4u);
  EXPECT_EQ(roundOrder(history, settings()), (std::vector<std::string>{"R1", "R2", "R3"}));
}

TEST_F(EveningHistory, CountsGamesRestsRunsAndWait) {
  struct Case {
    const char* id;
    HistoryStats stats;
  };
  // Stats read games, rests, run of games, run of rests, wait minutes. For back: R1 is the one
  // game, and R2 and R3 are rests. Only R3 finished after back became available at 45, so the rest
  // run is 1. The wait is 75 - 45 = 30.
  const Case cases[] = {
      // Played every round today; waits since the last game ended.
      {"a", {3, 0, 3, 0, 15}},
      {"b", {1, 2, 0, 2, 55}},
      // Registered after R2 finished: only R3 counts as a rest.
      {"late", {0, 1, 0, 1, 25}},
      // Back from resting after R2: runs count only rounds finished since.
      {"back", {1, 2, 0, 1, 30}},
      // Not on the roster: joined at 0, so every round is a rest.
      {"stranger", {0, 3, 0, 3, 75}},
  };
  for (const auto& c : cases) EXPECT_EQ(statsOf(c.id), c.stats) << c.id;
}

TEST_F(EveningHistory, WaitNeverGoesNegative) {
  // At kStart, a's last game ends an hour later, so the wait is clamped to 0 instead of going
  // negative.
  EXPECT_EQ(historyStats("a", roster, history, settings(), kStart).waitMinutes, 0);
}

TEST(HistoryStatsStoredTimes, TimesTooFarApartToSubtractCountAsNoDurationAndNoWait) {
  constexpr domain::Millis kLeast = std::numeric_limits<domain::Millis>::min();
  constexpr domain::Millis kMost = std::numeric_limits<domain::Millis>::max();
  CompletedGame broken = completed("R1", kStart, {man("a"), man("b")}, {man("c"), man("d")});
  broken.startedAt = kLeast;
  broken.endedAt = kMost;
  const CompletedGame twelve =
      completed("R2", kStart, {man("a"), man("b")}, {man("c"), man("d")}, 12 * kMinute);
  // The broken game's duration overflows when subtracted, so it is left out and the twelve-minute
  // game alone sets the typical length.
  EXPECT_EQ(typicalGameMs({broken, twelve}), 12 * kMinute);

  domain::CourtSettings ancientEvening = settings();
  ancientEvening.sessionStartedAt = kLeast;
  const Participant ancient = joined("ancient", kLeast, kLeast);
  // now minus kLeast overflows as well, so the wait comes out as 0.
  EXPECT_EQ(historyStats("ancient", {ancient}, {}, ancientEvening, kStart).waitMinutes, 0);
}

TEST(HistoryStatsRounds, ARoundFinishesWithItsLastGameAndSitsWhereItsFirstFinished) {
  const Participant a = joined("a", kStart, kStart);
  const Participant late = joined("late", kStart + 30 * kMinute, kStart + 30 * kMinute);
  const std::vector<CompletedGame> history{
      completed("R1", kStart + 10 * kMinute, {man("x"), man("y")}, {man("z"), man("w")}),
      completed("R2", kStart + 20 * kMinute, {a, man("y")}, {man("z"), man("w")}),
      // R1's second court ends last, so R1 finishes after `late` joined.
      completed("R1", kStart + 40 * kMinute, {a, man("q")}, {man("r"), man("s")}),
  };
  // R1 is placed by its first finish at 10 minutes, so it comes before R2 although its last game
  // ends at 40.
  EXPECT_EQ(roundOrder(history, settings()), (std::vector<std::string>{"R1", "R2"}));
  // late joined at 30. R2 finished at 20, before that, so only R1, finishing at 40, counts as a
  // rest.
  const auto stats = historyStats("late", {a, late}, history, settings(), kStart + 45 * kMinute);
  EXPECT_EQ(stats.rests, 1);
  // a is in the last round (R2) and in R1 through its second game.
  EXPECT_EQ(historyStats("a", {a, late}, history, settings(), kStart + 45 * kMinute).consecutive,
            2);
}

TEST(TypicalGameMs, IsTheUpperMedianOfGamesFromThreeToSixtyMinutes) {
  struct Case {
    const char* what;
    std::vector<int> minutes;
    domain::Millis typical;
  };
  // Without a game from 3 to 60 minutes the result is 900000 ms, 15 minutes. For 10, 20, 30 and
  // 40, the upper of the two middle values is 30.
  const Case cases[] = {
      {"no games", {}, 900000},
      {"only too short and too long", {2, 90}, 900000},
      {"even count takes the upper middle", {40, 10, 30, 20}, 30 * kMinute},
      {"outliers are ignored", {10, 20, 30, 40, 2, 90}, 30 * kMinute},
      {"bounds are included", {3, 60, 60}, 60 * kMinute},
      {"odd count", {12, 18, 15}, 15 * kMinute},
  };
  for (const auto& c : cases) {
    std::vector<CompletedGame> history;
    for (const int m : c.minutes) {
      history.push_back(
          completed("R", kStart, {man("a"), man("b")}, {man("c"), man("d")}, m * kMinute));
    }
    EXPECT_EQ(typicalGameMs(history), c.typical) << c.what;
  }
}

// What an index answers about everyone in it, to compare two indexes.
std::string answersOf(const HistoryIndex& index, const std::vector<Participant>& roster,
                      domain::Millis now) {
  // Prints everything compared between two indexes, so any difference shows up in one string
  // comparison.
  std::string out = "typical " + std::to_string(index.typicalGameMs()) + "\n";
  for (const auto& lineup : index.todayByCompletion()) {
    out += "lineup " + lineup.roundId;
    for (const auto* team : {&lineup.teamA, &lineup.teamB}) {
      for (const auto& id : *team) out += " " + id;
    }
    out += "\n";
  }
  for (const auto& p : roster) {
    // Each player is asked about twice, once with their roster entry and once with none, covering
    // both lookups of statsOf.
    for (const auto* onRoster : {&p, static_cast<const Participant*>(nullptr)}) {
      const auto stats = index.statsOf(p.id, onRoster, now);
      out += p.id + (onRoster ? "" : " off") + ": " + std::to_string(stats.games) + " " +
             std::to_string(stats.rests) + " " + std::to_string(stats.consecutive) + " " +
             std::to_string(stats.consecutiveRests) + " " + std::to_string(stats.waitMinutes) +
             "\n";
    }
  }
  return out;
}

// Games added one by one, as they end, to an index as the session keeps it (built again
// when it cannot take a game in): it answers what an index of the whole history does.
TEST(HistoryIndexAdd, AnIndexGamesAreAddedToAnswersAsOneBuiltFromTheWholeHistory) {
  const Participant a = joined("a", kStart, kStart);
  const Participant b = joined("b", kStart, kStart);
  const Participant late = joined("late", kStart + 25 * kMinute, kStart + 25 * kMinute);
  const Participant back = joined("back", kStart, kStart + 35 * kMinute);
  const std::vector<Participant> roster{a, b, late, back, man("c"), man("d")};
  std::vector<CompletedGame> history{
      completed("Y", kStart - 24 * 60 * kMinute, {a, b}, {man("c"), man("d")}),
      completed("R1", kStart + 10 * kMinute, {a, b}, {back, man("d")}),
  };
  struct Step {
    const char* what;
    CompletedGame game;
    bool addedInPlace;
  };
  // addedInPlace is true when add can take the game as it stands. A game from an earlier evening,
  // one completed before today's latest, or one reusing an earlier evening's round id makes it
  // return false.
  const Step steps[] = {
      {"a new round", completed("R2", kStart + 20 * kMinute, {a, man("c")}, {back, man("d")}),
       true},
      {"the round's second court",
       completed("R2", kStart + 30 * kMinute, {b, late}, {man("c"), man("e")}), true},
      {"a game of 50 minutes",
       completed("R3", kStart + 40 * kMinute, {a, late}, {b, back}, 50 * kMinute), true},
      {"a player twice in one game", completed("R4", kStart + 40 * kMinute, {a, a}, {b, late}),
       true},
      {"an earlier round's court ends last",
       completed("R1", kStart + 45 * kMinute, {late, man("c")}, {man("d"), man("e")}), true},
      {"a game of an earlier evening",
       completed("X", kStart - 60 * kMinute, {a, b}, {man("c"), man("d")}), false},
      {"completed before today's latest",
       completed("R5", kStart + 41 * kMinute, {a, b}, {late, back}), false},
      {"a round an earlier evening had",
       completed("Y", kStart + 50 * kMinute, {a, b}, {late, back}), false},
      {"a game of 2 minutes",
       completed("R6", kStart + 55 * kMinute, {a, b}, {late, back}, 2 * kMinute), true},
  };
  // kept is updated step by step, while whole is built afresh each step; they must agree after
  // every game.
  HistoryIndex kept(history, settings());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    history.push_back(step.game);
    const bool added = kept.add(step.game);
    EXPECT_EQ(added, step.addedInPlace);
    // A refused game forces a rebuild from the whole history, as a session would do.
    if (!added) kept = HistoryIndex(history, settings());
    const HistoryIndex whole(history, settings());
    // Two times are checked, one inside the games and one after all of them, so waits and run
    // counts are compared both while games are still ending and after.
    for (const domain::Millis now : {kStart + 50 * kMinute, kStart + 90 * kMinute}) {
      EXPECT_EQ(answersOf(kept, roster, now), answersOf(whole, roster, now));
    }
    // Also checks that both indexes agree on whether the new game's match id is one of today's.
    EXPECT_TRUE(kept.isTodayMatchId(step.game.matchId) == whole.isTodayMatchId(step.game.matchId));
  }
}

}  // namespace
}  // namespace plumora::matching
