/*
 * Checks validateBoard and boardRevision. validateBoard inspects each court's current game
 * together with the waiting queues and reports rule breaks as typed issues in a fixed detection
 * order. boardRevision reduces the same board to a string that changes exactly when ids, courts,
 * times or players change. Cases are built from three groups of four men; the first two groups
 * share player a and the third shares nobody. Each case lists the expected issue kinds in order,
 * plus the message of the first issue.
 */
#include "domain/board_rules.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::domain {
namespace {

using testing::directGame;
using testing::game;
using testing::man;
using testing::woman;

// Sets only a start time, giving a playing game.
CourtMatch started(CourtMatch g) {
  g.startedAt = 100;
  return g;
}

// Both times make the game done, which frees its players from the one-court rule.
CourtMatch ended(CourtMatch g) {
  g.startedAt = 100;
  g.endedAt = 200;
  return g;
}

// Slots 0 and 1 go to team A, slots 2 and 3 to team B.
CourtMatch on(int court, const std::string& id, std::vector<PlayerRef> four) {
  return game(id, court, {four[0], four[1]}, {four[2], four[3]});
}

const std::vector<PlayerRef> kFourA{man("a"), man("b"), man("c"), man("d")};
const std::vector<PlayerRef> kFourB{man("a"), man("e"), man("f"), man("g")};
const std::vector<PlayerRef> kFourC{man("h"), man("i"), man("j"), man("k")};

struct BoardCase {
  std::string name;
  std::vector<CourtMatch> current;
  CourtQueues queues;
  std::vector<std::string> kinds;  // in detection order
  std::string firstMessage;
};

// A player may stand on only one court whose game is not done. First direct games of two queues
// may not share a player, but a direct game deeper in a queue, or one needing adjustment, reserves
// nobody. Match ids are unique across current and waiting games. A player appears once per game,
// with one issue per repetition. Each court has one current game, and a queue holds only its own
// court's games. Messages list court numbers ascending and follow the participant met first, not
// the smallest id.
std::vector<BoardCase> boardCases() {
  return {
      {"ready on 1 and playing on 2",
       {on(1, "m1", kFourA), started(on(2, "m2", kFourB))},
       {},
       {"duplicate-current-player"},
       "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요."},
      {"done on 1 and ready on 2 is allowed",
       {ended(on(1, "m1", kFourA)), on(2, "m2", kFourB)},
       {},
       {},
       ""},
      {"first direct games of courts 3 and 1",
       {freeCourt("e1", 1), freeCourt("e3", 3)},
       {{3, {directGame("q3", 3, {man("a"), man("b")}, {man("c"), man("d")})}},
        {1, {directGame("q1", 1, {man("a"), man("e")}, {man("f"), man("g")})}}},
       {"duplicate-direct-reservation"},
       "한 참가자가 1, 3번 코트의 첫 직접 대진에 중복 예약되어 있어요."},
      {"direct at index 1 and 0 of two queues is allowed",
       {freeCourt("e1", 1), freeCourt("e2", 2)},
       {{1,
         {on(1, "q1a", kFourC), directGame("q1b", 1, {man("a"), man("b")}, {man("c"), man("d")})}},
        {2, {directGame("q2", 2, {man("a"), man("e")}, {man("f"), man("g")})}}},
       {},
       ""},
      {"needed first direct games reserve nobody",
       {freeCourt("e1", 1), freeCourt("e2", 2)},
       {{1, {[] {
           auto g = directGame("q1", 1, {man("a"), man("b")}, {man("c"), man("d")});
           // Needing adjustment drops this first direct game from the reservations, so sharing
           // players with court 2 raises no issue.
           g.adjustmentStatus = AdjustmentStatus::Needed;
           return g;
         }()}},
        {2, {directGame("q2", 2, {man("a"), man("e")}, {man("f"), man("g")})}}},
       {},
       ""},
      {"equal waiting-game ids in two queues",
       {freeCourt("e1", 1), freeCourt("e2", 2)},
       {{1, {on(1, "same", kFourA)}}, {2, {on(2, "same", kFourC)}}},
       {"duplicate-match-id"},
       "같은 고유 대진 ID가 두 경기에서 사용되고 있어요."},
      {"a current game and a waiting game sharing an id",
       {on(1, "m1", kFourA)},
       {{1, {on(1, "m1", kFourC)}}},
       {"duplicate-match-id"},
       "같은 고유 대진 ID가 두 경기에서 사용되고 있어요."},
      {"one player twice in a game, reported per repetition",
       {game("m1", 1, {man("a"), man("a")}, {man("a"), man("d")})},
       {},
       {"duplicate-player-in-match", "duplicate-player-in-match"},
       "같은 대진의 두 자리에 동일한 참가자가 선택되어 있어요."},
      {"two current games on one court",
       {freeCourt("e1", 4), freeCourt("e2", 4)},
       {},
       {"duplicate-current-court"},
       "4번 코트의 현재 경기 정보가 두 개 있어요."},
      {"waiting game filed under another court",
       {freeCourt("e1", 1)},
       {{1, {on(5, "q", kFourA)}}},
       {"queue-court-mismatch"},
       "1번 코트 대기게임의 코트 정보가 서로 맞지 않아요."},
      {"a player on court and waiting elsewhere is allowed",
       {on(1, "m1", kFourA)},
       {{2, {on(2, "q2", kFourB)}}, {3, {on(3, "q3", kFourB)}}},
       {},
       ""},
      {"cross-court issues follow the participant seen first, not the ids",
       {on(1, "m1", {man("z"), man("y1"), man("y2"), man("y3")}),
        on(2, "m2", {man("z"), man("x1"), man("x2"), man("x3")}),
        on(3, "m3", {man("a"), man("w1"), man("w2"), man("w3")}),
        on(4, "m4", {man("a"), man("v1"), man("v2"), man("v3")})},
       {},
       {"duplicate-current-player", "duplicate-current-player"},
       "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요."},
      {"reservations in the order the queues were walked",
       {freeCourt("e1", 1), freeCourt("e2", 2), freeCourt("e3", 3), freeCourt("e4", 4)},
       {{1, {directGame("q1", 1, {man("z"), man("y1")}, {man("y2"), man("y3")})}},
        {2, {directGame("q2", 2, {man("a"), man("x1")}, {man("x2"), man("x3")})}},
        {3, {directGame("q3", 3, {man("a"), man("w1")}, {man("w2"), man("w3")})}},
        {4, {directGame("q4", 4, {man("z"), man("v1")}, {man("v2"), man("v3")})}}},
       {"duplicate-direct-reservation", "duplicate-direct-reservation"},
       "한 참가자가 1, 4번 코트의 첫 직접 대진에 중복 예약되어 있어요."},
      {"detection order: ids and games first, cross-court last",
       {on(1, "m1", kFourA), on(2, "m1", kFourB), freeCourt("x", 2)},
       {{7, {on(6, "q", kFourC)}}},
       {"duplicate-match-id", "duplicate-current-court", "queue-court-mismatch",
        "duplicate-current-player"},
       "같은 고유 대진 ID가 두 경기에서 사용되고 있어요."},
  };
}

TEST(ValidateBoard, FindsEveryRuleInDetectionOrder) {
  for (const auto& c : boardCases()) {
    // Current games are passed by pointer, and a null pointer means there are none.
    const auto result = validateBoard(&c.current, c.queues);
    std::vector<std::string> kinds;
    // storedForm gives each issue kind's stored text.
    for (const auto& issue : result.issues) kinds.emplace_back(storedForm(issue.kind));
    EXPECT_EQ(kinds, c.kinds) << c.name;
    // valid is true exactly when no issue was found.
    EXPECT_EQ(result.valid, c.kinds.empty()) << c.name;
    if (!result.issues.empty()) {
      EXPECT_EQ(issueMessage(result.issues[0]), c.firstMessage) << c.name;
    }
  }
}

TEST(ValidateBoard, IssuesCarryTheirFields) {
  // The ready games on courts 3 and 1 share player a, and the game in queue 2 names court 9.
  const std::vector<CourtMatch> current{on(3, "m3", kFourA), started(on(1, "m1", kFourB))};
  const CourtQueues queues{{2, {on(9, "q", kFourC)}}};
  const auto result = validateBoard(&current, queues);
  ASSERT_EQ(result.issues.size(), 2u);
  // The queue mismatch is reported first. It carries the match id, the queue's court as expected
  // and the game's own court as actual.
  EXPECT_EQ(result.issues[0].matchId, "q");
  EXPECT_EQ(result.issues[0].expectedCourtNumber, 2);
  EXPECT_EQ(result.issues[0].actualCourtNumber, 9);
  EXPECT_EQ(result.issues[1].playerId, "a");
  // Court numbers come out sorted ascending even though court 3 was given first.
  EXPECT_EQ(result.issues[1].courtNumbers, (std::vector<int>{1, 3}));
}

TEST(ValidateBoard, ChecksQueuesWithoutCurrentGames) {
  const CourtQueues queues{{1, {on(1, "q", kFourA)}}, {2, {on(2, "q", kFourC)}}};
  // The id "q" used in two queues is caught with no current games at all.
  EXPECT_FALSE(validateBoard(nullptr, queues).valid);
  EXPECT_TRUE(validateBoard(nullptr, {}).valid);
}

TEST(BoardRevision, ChangesExactlyWithIdsCourtsTimesAndPlayers) {
  const std::vector<CourtMatch> games{on(2, "m2", kFourA), on(1, "m1", kFourC)};
  const CourtQueues queues{{1, {on(1, "q1", kFourB)}}};
  const std::string base = boardRevision(games, queues);

  std::vector<CourtMatch> reordered{games[1], games[0]};
  EXPECT_EQ(boardRevision(reordered, queues), base) << "current games are taken by court";
  CourtQueues withEmpty = queues;
  withEmpty[2] = {};
  EXPECT_EQ(boardRevision(games, withEmpty), base) << "an empty queue is no queue";
  auto retyped = games;
  retyped[0].origin = MatchOrigin::Manual;
  retyped[0].gameType = GameType::Custom;
  retyped[0].adjustmentStatus = AdjustmentStatus::AutoFilled;
  EXPECT_EQ(boardRevision(retyped, queues), base) << "type, origin and adjustment do not count";

  // Each variant copies the base board, applies one change and recomputes, leaving the base
  // untouched.
  const auto changed = [&](auto change) {
    auto g = games;
    auto q = queues;
    change(g, q);
    return boardRevision(g, q);
  };
  EXPECT_NE(changed([](auto& g, auto&) { g[0].id = "other"; }), base);
  EXPECT_NE(changed([](auto& g, auto&) { g[0].startedAt = 5; }), base);
  EXPECT_NE(changed([](auto& g, auto&) { g[0].endedAt = 5; }), base);
  // Swapping players between teams changes the revision, so team membership counts, not just the
  // set of players.
  EXPECT_NE(changed([](auto& g, auto&) { std::swap(g[0].teamA[0], g[0].teamB[0]); }), base);
  EXPECT_NE(changed([](auto& g, auto&) { g[0].courtNumber = 3; }), base);
  EXPECT_NE(changed([](auto&, auto& q) { q[1].push_back(on(1, "q2", kFourC)); }), base);
  EXPECT_NE(changed([](auto&, auto& q) { q[1][0].teamB.pop_back(); }), base);
  // Having no current games differs from having these, even with equal queues.
  EXPECT_NE(boardRevision(std::nullopt, queues), base);
  // Putting the same text into a match id or into a player id must give different revisions, so
  // the fields cannot run together.
  EXPECT_NE(changed([](auto& g, auto&) { g[0].id = "m2|b"; }),
            changed([](auto& g, auto&) { g[0].teamA[0].id = "m2|b"; }));
}

}  // namespace
}  // namespace plumora::domain
