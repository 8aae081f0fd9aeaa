/*
 * Checks BoardWriter against whole encodes. After each change to a board, the text it stores under
 * the current-match key must equal storedText of the board's JSON. The transaction text must equal
 * the whole encoding of a BoardTransaction. One writer is kept across all the steps, so each write
 * after the first may reuse the text of games that did not change, and the comparison shows that
 * reuse gives the same text.
 */
#include "persistence/board_writer.h"

#include <gtest/gtest.h>

#include "domain/json_codec.h"
#include "domain/stored_board.h"
#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "support/players.h"

namespace plumora::persistence {
namespace {

using domain::CourtMatch;

// Adds one playing game and one waiting game per court, in the order given, then empties the first
// court's queue.
domain::MatchBoard boardOf(std::vector<int> courts) {
  domain::MatchBoard board;
  board.courtNumbers = courts;
  for (const int court : courts) {
    const std::string tag = std::to_string(court);
    board.matches.push_back(testing::mixedGame("g" + tag, court, tag));
    board.queues[court] = {testing::mixedGame("q" + tag, court, "q" + tag)};
  }
  board.queues[courts.front()].clear();
  return board;
}

TEST(BoardWriter, WritesWhatAWholeJsonWriteGivesWhileReusingUnchangedGames) {
  BoardWriter writer;
  MemoryWorkingStore store;
  // The courts are out of numeric order, so the written order must follow the board as given.
  auto board = boardOf({2, 10, 1, 20});
  struct Step {
    const char* what;
    std::function<void(domain::MatchBoard&)> change;
  };
  const Step steps[] = {
      {"first write", [](auto&) {}},
      {"a game started", [](auto& b) { b.matches[1].startedAt = 1'700'000'000'000; }},
      {"a waiting game with a new player, same id",
       [](auto& b) { b.queues[10][0].teamA[0].name = "새 이름 \"따옴표\""; }},
      {"a game moved on court",
       [](auto& b) {
         // Court 20's waiting game moves onto court 2, keeping its own id.
         b.matches[0] = b.queues[20][0];
         b.matches[0].courtNumber = 2;
         b.queues[20].clear();
       }},
      {"nothing left",
       [](auto& b) {
         b.matches.clear();
         b.queues.clear();
       }},
  };
  for (const auto& step : steps) {
    step.change(board);
    MemoryWorkingStore reference;
    reference.set(keys::kCurrentMatch, storedText(domain::toJson(board)));
    ASSERT_TRUE(writer.write(store, board)) << step.what;
    EXPECT_EQ(store.get(keys::kCurrentMatch)->str(), reference.get(keys::kCurrentMatch)->str())
        << step.what;
  }
}

TEST(BoardWriter, TheTransactionTextIsWhatAWholeJsonWriteGives) {
  domain::BoardTransaction transaction;
  transaction.operationId = "board-operation-1700000000000-\"x\"";
  transaction.createdAt = 1'700'000'000'123;
  transaction.after = boardOf({1, 2});
  BoardWriter writer;
  const std::string after = writer.text(transaction.after);
  // nullptr stands for no board before; both board texts come from the writer itself.
  EXPECT_EQ(boardTransactionText(transaction.operationId, transaction.createdAt, nullptr, after),
            domain::toJson(transaction).dump())
      << "without a board before";
  transaction.before = boardOf({1, 2, 10});
  const std::string before = writer.text(*transaction.before);
  EXPECT_EQ(boardTransactionText(transaction.operationId, transaction.createdAt, &before, after),
            domain::toJson(transaction).dump());
}

}  // namespace
}  // namespace plumora::persistence
