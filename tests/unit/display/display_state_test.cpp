/*
 * Tests `readDisplayState`, which builds the participant display state from two stored texts: the
 * court settings and the current board. `readWith` writes only the keys it is given into an
 * in-memory store. Bad settings yield the empty `DisplayState` whatever the board holds. A bad
 * board yields courts without games, and single games or player copies that fail their checks are
 * dropped or kept partially.
 */
#include "display/display_state.h"

#include <gtest/gtest.h>

#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "support/players.h"

namespace plumora::display {
namespace {

using domain::Json;
using persistence::MemoryWorkingStore;
namespace keys = persistence::keys;

Json playerJson(const std::string& id) { return domain::toJson(testing::man(id)); }

// A game on `court` with players a, b against c, d, in the stored field names.
Json gameJson(int court, const std::string& status) {
  return {{"id", "g" + std::to_string(court)},
          {"courtNumber", court},
          {"status", status},
          {"teamA", {playerJson("a"), playerJson("b")}},
          {"teamB", {playerJson("c"), playerJson("d")}}};
}

// An absent argument leaves that key unset, so the reader sees a missing entry instead of an empty
// text.
DisplayState readWith(const std::optional<Json>& courts, const std::optional<std::string>& board) {
  MemoryWorkingStore store;
  if (courts) store.set(keys::kCourts, courts->dump());
  if (board) store.set(keys::kCurrentMatch, *board);
  return readDisplayState(store);
}

Json settings(Json count, Json numbers, const char* shuttleMode = "collect") {
  return {{"count", count}, {"numbers", numbers}, {"shuttleMode", shuttleMode}};
}

// Court numbers 1..count with a matching count, used to probe the upper limit.
Json courtsOneTo(int count) {
  Json numbers = Json::array();
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return settings(count, numbers);
}

TEST(ReadDisplayState, RefusesCourtSettingsThatAreNotExactlyCountPositiveNumbers) {
  // Each entry breaks a single rule: count must equal the list length, every number must be a
  // positive integer, and count must be 1 to 20 (20 is accepted in the next test).
  const std::vector<std::pair<const char*, std::optional<Json>>> refused = {
      {"absent", std::nullopt},
      {"count longer than the list", settings(2, {3})},
      {"count shorter than the list", settings(3, {1, 2, 3, 4})},
      {"a zero court number", settings(2, {0, 1})},
      {"a negative court number", settings(1, {-4})},
      {"a fractional court number", settings(1, {1.5})},
      {"a text court number", settings(1, {"1"})},
      {"count zero", settings(0, Json::array())},
      {"count not a number", settings("2", {1, 2})},
      {"numbers not a list", settings(1, 1)},
      {"not an object", Json::array({1, 2})},
      {"21 courts", courtsOneTo(21)},
      {"1000 courts", courtsOneTo(1000)},
  };
  for (const auto& [why, courts] : refused) {
    // A valid playing game is stored alongside each bad setting, to show it is dropped together
    // with the settings.
    EXPECT_EQ(readWith(courts, gameJson(1, "playing").dump()), DisplayState{}) << why;
  }
}

TEST(ReadDisplayState, TextsThatAreNotJsonGiveTheEmptyView) {
  MemoryWorkingStore store;
  store.set(keys::kCourts, "{not json");
  // A settings text that does not parse gives the empty view.
  EXPECT_EQ(readDisplayState(store), DisplayState{});

  const Json board = {{"matches", {gameJson(1, "playing")}}};
  // With good settings, a board that does not parse still compares equal to the empty view, while
  // the same settings with a readable board keep their game.
  EXPECT_EQ(readWith(settings(1, {1}), "{\"matches\": ["), DisplayState{});
  EXPECT_EQ(readWith(settings(1, {1}), board.dump()).matches.size(), 1u);
}

TEST(ReadDisplayState, AcceptsSettingsAndTakesTheShuttleMode) {
  const auto collect = readWith(settings(3, {4, 2, 7}), std::nullopt);
  EXPECT_EQ(collect.courtNumbers, (std::vector<int>{4, 2, 7}));
  EXPECT_EQ(collect.shuttleMode, domain::ShuttleMode::Collect);
  EXPECT_TRUE(collect.matches.empty());
  // The queues map has one entry per configured court, even with no board stored.
  EXPECT_EQ(collect.queues.size(), 3u);
  EXPECT_TRUE(collect.queues.at(7).empty());

  EXPECT_EQ(readWith(settings(1, {1}, "personal"), std::nullopt).shuttleMode,
            domain::ShuttleMode::Personal);
  // Any shuttle mode other than "personal" reads as collect.
  EXPECT_EQ(readWith(settings(1, {1}, "anything"), std::nullopt).shuttleMode,
            domain::ShuttleMode::Collect);
  // Whole-valued floating numbers are accepted as integers.
  EXPECT_EQ(readWith(settings(2.0, {1.0, 2}), std::nullopt).courtNumbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(readWith(courtsOneTo(20), std::nullopt).courtNumbers.size(), 20u);
}

TEST(ReadDisplayState, DropsGamesThatFailTheShapeTestOneByOne) {
  Json noTeamA = gameJson(2, "playing");
  noTeamA.erase("teamA");
  Json textCourt = gameJson(3, "playing");
  textCourt["courtNumber"] = "3";
  // A "done" status fails the check along with the structural faults, leaving only the first game.
  Json otherStatus = gameJson(4, "done");
  Json teamNotList = gameJson(5, "playing");
  teamNotList["teamB"] = Json::object();
  const Json board = {
      {"matches", {gameJson(1, "playing"), noTeamA, textCourt, otherStatus, teamNotList}}};

  const auto state = readWith(settings(5, {1, 2, 3, 4, 5}), board.dump());
  ASSERT_EQ(state.matches.size(), 1u);
  EXPECT_EQ(state.matches[0].courtNumber, 1);
  EXPECT_EQ(state.matches[0].teamA.size(), 2u);
}

TEST(ReadDisplayState, KeepsEveryPlayerCopyWithWhatCanBeRead) {
  Json oddGender = playerJson("c");
  oddGender["gender"] = "M";
  Json oddGrade = playerJson("d");
  oddGrade["grade"] = "F";
  Json game = gameJson(1, "playing");
  // Each player copy is checked separately; an unreadable gender or grade becomes empty while the
  // rest of that copy is kept.
  game["teamB"] = {oddGender, oddGrade, "not a player"};
  const auto state = readWith(settings(1, {1}), Json{{"matches", {game}}}.dump());
  ASSERT_EQ(state.matches.size(), 1u);
  EXPECT_EQ(state.matches[0].teamA.size(), 2u);
  EXPECT_EQ(state.matches[0].teamB,
            (std::vector<ShownPlayer>{{"선수-c", std::nullopt, domain::Grade::C},
                                      {"선수-d", domain::Gender::Man, std::nullopt},
                                      {"", std::nullopt, std::nullopt}}));
}

TEST(ReadDisplayState, TakesQueuesOfConfiguredCourtsOnly) {
  const Json board = {{"matches", {gameJson(1, "playing")}},
                      {"queues",
                       {{"1", {gameJson(1, "waiting"), {{"courtNumber", 1}}}},
                        {"2", "not a list"},
                        {"9", {gameJson(9, "waiting")}}}}};
  const auto state = readWith(settings(2, {1, 2}), board.dump());
  EXPECT_EQ(state.queues.size(), 2u);
  EXPECT_EQ(state.queues.at(1).size(), 1u);
  EXPECT_TRUE(state.queues.at(2).empty());
  EXPECT_FALSE(state.queues.contains(9));
}

TEST(ReadDisplayState, ABoardWithoutListsGivesCourtsWithoutGames) {
  // A board that is null, an array, or holds lists of the wrong type still gives every configured
  // court an empty queue.
  for (const char* board : {"null", "[]", "{\"matches\": {}}", "{\"queues\": []}"}) {
    const auto state = readWith(settings(1, {1}), std::string(board));
    EXPECT_EQ(state.courtNumbers, std::vector<int>{1}) << board;
    EXPECT_TRUE(state.matches.empty()) << board;
    EXPECT_TRUE(state.queues.at(1).empty()) << board;
  }
}

}  // namespace
}  // namespace plumora::display
