/*
 * Tests loading a saved board against the current court settings. readStoredBoard rejects a board
 * whose matches do not line up with the configured courts, or whose current games are invalid or
 * share a player. It drops bad or unconfigured waiting games one at a time, and fills in missing
 * ids, round ids and derived game types. recoverFromTransaction chooses the after board when it
 * fits the settings, otherwise the before board. Two further tests cover transaction round trips
 * and whether a board holds anything.
 */
#include "domain/stored_board.h"

#include <gtest/gtest.h>

#include "domain/game_rules.h"
#include "support/players.h"

namespace plumora::domain {
namespace {

using testing::directGame;
using testing::game;
using testing::man;
using testing::woman;

using plumora::testing::fixed_time::kNow;
// The boards below list courts 3 then 1, in the order a board must have to fit these settings.
const CourtSettings kSettings{2, {3, 1}, ShuttleMode::Collect, 0, "session-1-a"};

CourtMatch mixedOn(int court, const std::string& id, const std::string& tag = "") {
  return testing::mixedGame(id, court, tag);
}

// A started game on court 3 and a free court 1 that has a round id. Court 1 has one waiting game,
// built with a tag the current game lacks.
MatchBoard validBoard() {
  MatchBoard board;
  board.courtNumbers = {3, 1};
  CourtMatch free = freeCourt("e1", 1);
  free.roundId = "round-0";
  board.matches = {mixedOn(3, "m3"), free};
  board.queues[1] = {mixedOn(1, "q1", "x")};
  return board;
}

// A fixed seed makes any generated ids repeatable between runs.
std::optional<MatchBoard> read(const Json& stored) {
  platform::Mulberry32 random(5);
  return readStoredBoard(stored.dump(), kSettings, kNow, random);
}

TEST(ReadStoredBoard, TakesAValidBoardAsItIs) {
  const MatchBoard board = validBoard();
  auto expected = board;
  // Reading a valid board changes nothing except writing an explicit false for
  // awaitingNextPromotion on each game.
  expected.matches[0].awaitingNextPromotion = false;
  expected.matches[1].awaitingNextPromotion = false;
  expected.queues[1][0].awaitingNextPromotion = false;
  EXPECT_EQ(read(toJson(board)), expected);
}

TEST(ReadStoredBoard, IgnoresBoardsThatDoNotFitTheCourts) {
  Json oneShort = toJson(validBoard());
  // Erasing the second match leaves fewer matches than configured courts.
  oneShort["matches"].erase(1);
  Json otherOrder = toJson(validBoard());
  otherOrder["courtNumbers"] = Json::array({1, 3});
  Json brokenCurrent = toJson(validBoard());
  // Copying a team A player into team B makes the current game on court 3 invalid.
  brokenCurrent["matches"][0]["teamB"][1] = brokenCurrent["matches"][0]["teamA"][0];
  Json crossCourt = toJson(validBoard());
  // Court 1 gets an untagged started game of its own, which the case name says puts a player on
  // two courts.
  crossCourt["matches"][1] = toJson(mixedOn(1, "m1"));
  crossCourt["matches"][1]["startedAt"] = 5;
  for (const auto& [name, stored] :
       {std::pair{"one game short", oneShort}, std::pair{"courts in another order", otherOrder},
        std::pair{"invalid current game", brokenCurrent},
        std::pair{"player on two courts", crossCourt}}) {
    EXPECT_FALSE(read(stored)) << name;
  }
  platform::Mulberry32 random(5);
  // Text that is not JSON gives no board rather than an exception.
  EXPECT_FALSE(readStoredBoard("not json", kSettings, kNow, random));
}

TEST(ReadStoredBoard, DropsBrokenWaitingGamesOneByOne) {
  Json stored = toJson(validBoard());
  Json repeated = toJson(mixedOn(1, "q-bad", "y"));
  // This queued game repeats a player across its teams, so it alone is dropped. The good game
  // after it is kept in order.
  repeated["teamB"][0] = repeated["teamA"][0];
  stored["queues"]["1"].push_back(repeated);
  stored["queues"]["1"].push_back(toJson(mixedOn(1, "q-good", "z")));
  stored["queues"]["8"] = Json::array({toJson(mixedOn(8, "q8", "w"))});
  const auto board = read(stored);
  ASSERT_TRUE(board);
  ASSERT_EQ(board->queues.at(1).size(), 2u);
  EXPECT_EQ(board->queues.at(1)[0].id, "q1");
  EXPECT_EQ(board->queues.at(1)[1].id, "q-good");
  // A queue for court 8, which is not configured, is dropped entirely.
  EXPECT_FALSE(board->queues.count(8)) << "queues only for configured courts";
}

TEST(ReadStoredBoard, NormalisesGames) {
  Json stored = toJson(validBoard());
  Json& current = stored["matches"][0];
  current.erase("id");
  current.erase("roundId");
  current["gameType"] = "womens";
  current["startedAt"] = "x";
  current["endedAt"] = 900;
  Json& waiting = stored["queues"]["1"][0];
  waiting.erase("id");
  waiting["roundId"] = "";
  waiting["startedAt"] = 5;
  waiting["awaitingNextPromotion"] = true;
  waiting["origin"] = "manual";
  std::swap(waiting["teamA"][1], waiting["teamB"][0]);  // men together: a custom direct game

  // The current game gets legacy ids built from the court and the current time. Its gameType
  // "womens" is replaced by Mixed. startedAt "x" becomes unset, and with endedAt set it awaits
  // promotion. The waiting game loses its start time and promotion flag. With both men on one team
  // it is typed Custom, and the free court stays untyped.
  const auto board = read(stored);
  ASSERT_TRUE(board);
  const CourtMatch& game = board->matches[0];
  EXPECT_EQ(game.id.rfind("legacy-match-3-1700000000000-", 0), 0u) << game.id;
  EXPECT_EQ(game.roundId.rfind("legacy-round-1700000000000-", 0), 0u) << game.roundId;
  EXPECT_EQ(game.gameType, GameType::Mixed);
  EXPECT_FALSE(game.startedAt);
  EXPECT_EQ(game.endedAt, 900);
  EXPECT_EQ(game.awaitingNextPromotion, true);
  EXPECT_FALSE(board->matches[1].gameType);

  const CourtMatch& queued = board->queues.at(1)[0];
  EXPECT_EQ(queued.id.rfind("legacy-queue-1-", 0), 0u) << queued.id;
  EXPECT_EQ(queued.roundId.rfind("legacy-queue-round-", 0), 0u) << queued.roundId;
  EXPECT_FALSE(queued.startedAt);
  EXPECT_EQ(queued.awaitingNextPromotion, false);
  EXPECT_EQ(queued.gameType, GameType::Custom);
}

// Wraps the boards in the stored transaction shape at version 1. A missing before board is written
// as null.
Json transaction(const std::optional<MatchBoard>& before, const Json& after) {
  return Json{{"version", 1},
              {"operationId", "board-operation-1-a"},
              {"createdAt", kNow},
              {"before", before ? toJson(*before) : Json(nullptr)},
              {"after", after}};
}

TEST(RecoverFromTransaction, TakesAfterWhenItFitsElseBefore) {
  MatchBoard before = validBoard();
  MatchBoard after = validBoard();
  after.queues.clear();
  MatchBoard otherCourts = after;
  otherCourts.courtNumbers = {1, 2};
  MatchBoard brokenAfter = after;
  brokenAfter.queues[1] = {mixedOn(1, "m3")};
  Json afterWithoutQueues = toJson(after);
  afterWithoutQueues.erase("queues");
  Json version2 = transaction(before, toJson(after));
  version2["version"] = 2;

  const auto recover = [](const Json& stored) {
    return recoverFromTransaction(stored.dump(), kSettings);
  };
  // An after board without a queues member reads as having no queues. An after board with other
  // courts, or with a waiting game reusing id m3, falls back to before. So does any version other
  // than 1.
  EXPECT_EQ(recover(transaction(before, toJson(after))), after);
  EXPECT_EQ(recover(transaction(before, afterWithoutQueues)), after);
  EXPECT_EQ(recover(transaction(before, toJson(otherCourts))), before);
  EXPECT_EQ(recover(transaction(before, toJson(brokenAfter))), before);
  EXPECT_EQ(recover(version2), before);
  // When no usable board exists (before is null and after does not fit, or after is missing)
  // nothing is recovered.
  EXPECT_FALSE(recover(transaction(std::nullopt, toJson(otherCourts))));
  EXPECT_FALSE(recover(Json{{"version", 1}, {"before", toJson(before)}}));
  EXPECT_FALSE(recoverFromTransaction("{broken", kSettings));
}

TEST(BoardTransactionJson, RoundTrips) {
  BoardTransaction t{1, "board-operation-1-a", kNow, std::nullopt, validBoard()};
  const Json json = toJson(t);
  // An absent before board is written as null and read back as absent.
  EXPECT_TRUE(json["before"].is_null());
  EXPECT_EQ(boardTransactionFromJson(json), t);
  t.before = validBoard();
  EXPECT_EQ(boardTransactionFromJson(*parseJson(toJson(t).dump())), t);
}

TEST(BoardHoldsAnything, SeesPlayersEndedGamesAndQueues) {
  MatchBoard empty;
  empty.courtNumbers = {1};
  empty.matches = {freeCourt("e1", 1)};
  // A board whose only match is a free court holds nothing. One queued game or one current game is
  // enough to make it hold something.
  EXPECT_FALSE(boardHoldsAnything(empty));
  MatchBoard queued = empty;
  queued.queues[1] = {mixedOn(1, "q")};
  EXPECT_TRUE(boardHoldsAnything(queued));
  MatchBoard playing = empty;
  playing.matches = {mixedOn(1, "m")};
  EXPECT_TRUE(boardHoldsAnything(playing));
}

}  // namespace
}  // namespace plumora::domain
