/*
 * Checks that HistoryWriter, which may reuse the text it last wrote under the game history key,
 * ends with the same text as writeGameHistory writing everything from scratch. Each case writes
 * one history, then a second one with a hint of how many leading games are unchanged. Both results
 * are compared with a whole write into a fresh store.
 */
#include "persistence/history_writer.h"

#include <gtest/gtest.h>

#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "support/players.h"

namespace plumora::persistence {
namespace {

// Builds a completed game whose id, match id, one player's name and times all depend on n, so
// games with different n give different JSON.
domain::CompletedGame played(int n) {
  domain::CompletedGame game;
  game.id = "history-" + std::to_string(n);
  game.matchId = "match-" + std::to_string(n);
  game.courtNumber = 1;
  game.gameType = domain::GameType::Mens;
  game.teamA = {plumora::testing::man("m1"), plumora::testing::man("m2")};
  game.teamB = {plumora::testing::man("m3"), plumora::testing::man("정" + std::to_string(n))};
  // completedAt and endedAt are both the same base plus n.
  game.completedAt = game.endedAt = 1'700'000'000'000 + n;
  return game;
}

std::vector<domain::CompletedGame> games(int count) {
  std::vector<domain::CompletedGame> list;
  for (int n = 0; n < count; ++n) list.push_back(played(n));
  return list;
}

std::string written(MemoryWorkingStore& store) { return store.get(keys::kGameHistory)->str(); }

// What a whole write of the same history and unreadable entries gives.
std::string whole(const std::vector<domain::CompletedGame>& history,
                  const std::vector<UnreadableHistoryEntry>& unreadable) {
  MemoryWorkingStore store;
  writeGameHistory(store, history, unreadable);
  return written(store);
}

TEST(HistoryWriter, ReusingTheLastTextGivesTheTextOfAWholeWrite) {
  const UnreadableHistoryEntry between{1, domain::Json{{"broken", true}}};
  const UnreadableHistoryEntry atEnd{3, domain::Json("not a game")};
  const UnreadableHistoryEntry late{5, domain::Json(7)};
  struct Case {
    const char* what;
    std::vector<UnreadableHistoryEntry> unreadable;
    int before;
    int after;
    // How many leading games the second write may treat as unchanged; none means nothing may be
    // reused.
    std::optional<std::size_t> unchanged;
  };
  // In the last case the hint (4) is larger than the three games written first, and the result
  // must still match a whole write.
  const Case cases[] = {
      {"two games ended", {}, 3, 5, 3},
      {"the first game of the evening", {}, 0, 1, 0},
      {"undo took the last game back", {}, 3, 2, 2},
      {"undo, then another game ended", {}, 3, 3, 2},
      {"everything undone", {}, 3, 0, 0},
      {"replaced whole", {}, 3, 3, std::nullopt},
      {"an unreadable entry among the games", {between}, 3, 4, 3},
      {"an unreadable entry after the last game", {between, atEnd}, 3, 4, 3},
      {"an unreadable entry, then undo", {atEnd}, 3, 2, 2},
      {"an unreadable entry past the games written", {late}, 3, 6, 3},
      {"a prefix longer than the last write", {}, 3, 5, 4},
  };
  for (const auto& c : cases) {
    MemoryWorkingStore store;
    HistoryWriter writer;
    // The games after the unchanged prefix differ from those written first.
    auto first = games(c.before);
    // Games from the unchanged count onward get court 9 in the first write, so they really differ
    // from the second write's games. With no hint, every game differs.
    for (std::size_t i = c.unchanged.value_or(0); i < first.size(); ++i) first[i].courtNumber = 9;
    ASSERT_TRUE(writer.write(store, first, c.unreadable, std::nullopt));
    EXPECT_EQ(written(store), whole(first, c.unreadable)) << c.what;
    ASSERT_TRUE(writer.write(store, games(c.after), c.unreadable, c.unchanged));
    EXPECT_EQ(written(store), whole(games(c.after), c.unreadable)) << c.what;
    const auto json = domain::parseJson(written(store));
    ASSERT_TRUE(json && json->is_array()) << c.what;
    // Unreadable entries stay in the array beside the games, so its length is the games plus the
    // unreadable entries: 4 games and two unreadable entries give 6.
    EXPECT_EQ(json->size(), c.after + c.unreadable.size()) << c.what;
  }
}

}  // namespace
}  // namespace plumora::persistence
