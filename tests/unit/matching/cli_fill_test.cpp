/*
 * Drives the plumora-cli fill command with JSON built from a fixture: seven participants and one
 * court whose queue holds the game "before" and the game "to-fill". The request keeps k1, k2 and
 * k3 and asks for the fourth slot. request() applies overrides, where a null value removes the
 * key, so a test can drop or replace any field. The tests check the chosen player, the players put
 * in and the game type for each mode, null output when nobody fits, filling the court's current
 * game, and one-line errors with status 2.
 */
#include "builders.h"
#include "cli_run.h"
#include "domain/json_codec.h"

namespace plumora::testing {
namespace {

using domain::Json;

using plumora::testing::fixed_time::kNow;

// One court; its queue holds a game just before the one to fill. In first-care order
// w1 comes first (no waiting game), then m1, m2, m3 and k3 (one each), then k1 and k2.
class CliFill : public ::testing::Test {
 protected:
  CliFill() {
    // Roster indexes are 0 w1, 1 m1, 2 m2, 3 m3, 4 k1, 5 k2, 6 k3. Join times rise by 1 ms in that
    // order, all about an hour before kNow.
    for (const char* id : {"w1", "m1", "m2", "m3", "k1", "k2", "k3"}) {
      auto p = id[0] == 'w' ? woman(id) : man(id);
      p.joinedAt = kNow - 3'600'000 + static_cast<domain::Millis>(roster.size());
      p.availableSince = kNow - 3'600'000;
      roster.push_back(p);
    }
    const auto& r = roster;
    board.courtNumbers = {1};
    board.matches = {domain::freeCourt("empty-court-1", 1)};
    // The game before holds k1, k2, m1 and m3, so adding m1 or m3 to the kept k1, k2 and k3
    // repeats three of its players.
    board.queues[1] = {game("before", 1, {r[4], r[5]}, {r[1], r[3]}),
                       game("to-fill", 1, {r[4], r[5]}, {r[6], r[2]})};
  }

  Json request(Json overrides = Json::object()) const {
    Json players = Json::array();
    for (const auto& p : roster) players.push_back(domain::toJson(p));
    // The slots keep k1, k2 and k3 and leave the fourth, null, to be filled; queueIndex 1 points
    // at "to-fill".
    Json json{{"players", players},
              {"courts", domain::toJson(domain::CourtSettings{
                             1, {1}, domain::ShuttleMode::Collect, kNow - 7'200'000, "session-1"})},
              {"board", domain::toJson(board)},
              {"history", Json::array()},
              {"courtNumber", 1},
              {"queueIndex", 1},
              {"slots", {"k1", "k2", "k3", nullptr}},
              {"now", kNow}};
    // A null override erases the key, which is how tests ask for a missing field; any other value
    // replaces or adds it.
    for (const auto& [key, value] : overrides.items()) {
      if (value.is_null()) {
        json.erase(key);
      } else {
        json[key] = value;
      }
    }
    return json;
  }

  std::vector<domain::Participant> roster;
  domain::MatchBoard board;
};

TEST_F(CliFill, PrintsTheRecommendationForTheEmptySlots) {
  struct Case {
    const char* what;
    Json overrides;
    std::vector<std::string> slots;
    std::string type;
  };
  // In strict mode m1 and m3 each repeat three of the game before, and w1 would make the game
  // neither men's nor mixed, which leaves m2. Relaxed mode allows m1, first in order. Dropping the
  // game-type rules lets w1 in and names the type custom.
  const Case cases[] = {
      {"strict: m1 would repeat three of the game before, w1 breaks the mens game",
       Json::object(),
       {"k1", "k2", "k3", "m2"},
       "mens"},
      {"relaxed", {{"mode", "relaxed"}}, {"k1", "k2", "k3", "m1"}, "mens"},
      {"without the game-type rules",
       {{"gameTypeRules", false}},
       {"k1", "k2", "k3", "w1"},
       "custom"},
      {"relaxed, with m1 excluded",
       {{"mode", "relaxed"}, {"excludedPlayerIds", Json::array({"m1"})}},
       {"k1", "k2", "k3", "m2"},
       "mens"},
  };
  for (const auto& c : cases) {
    const CliRun run = runCli("fill", request(c.overrides).dump());
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    const auto json = domain::parseJson(run.out);
    ASSERT_TRUE(json && json->is_object()) << c.what << ": " << run.out;
    EXPECT_EQ((*json)["slots"], Json(c.slots)) << c.what;
    // The filled fourth slot lands as team B's second player.
    EXPECT_EQ((*json)["putIn"], Json::array({c.slots[3]})) << c.what;
    EXPECT_EQ((*json)["gameType"], c.type) << c.what;
    EXPECT_EQ((*json)["teamB"][1]["id"], c.slots[3]) << c.what;
    EXPECT_EQ((*json)["teamB"][1]["name"], "선수-" + c.slots[3]) << c.what;
  }
}

TEST_F(CliFill, PrintsNullWhenNobodyFits) {
  // All four non-kept players are excluded, so nobody can fill the slot.
  const CliRun run =
      runCli("fill", request({{"excludedPlayerIds", {"w1", "m1", "m2", "m3"}}}).dump());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "null\n");
  const CliRun gone = runCli("fill", request({{"slots", {"k1", "k2", "nobody", ""}}}).dump());
  EXPECT_EQ(gone.out, "null\n") << "a kept id that is not on the roster";
}

TEST_F(CliFill, FillsACurrentGameAsTheCourtsNextGame) {
  // The game to fill is now the court's current game and the queue is empty, so current replaces
  // queueIndex. With no game before it, strict mode accepts m1.
  board.matches = {game("ready", 1, {roster[4], roster[5]}, {roster[6], roster[2]})};
  board.queues.clear();
  const CliRun run = runCli(
      "fill", request({{"queueIndex", nullptr}, {"current", true}, {"mode", "strict"}}).dump());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = domain::parseJson(run.out);
  ASSERT_TRUE(json) << run.out;
  EXPECT_EQ((*json)["slots"], Json({"k1", "k2", "k3", "m1"}))
      << "the game is not its own neighbour";
}

TEST_F(CliFill, BadInputIsOneLineOnStandardErrorAndStatusTwo) {
  struct Case {
    std::string args;
    std::string input;
    std::string says;
  };
  // The queue holds two games, and the reported queueIndex range is 0 to 2. Giving current
  // together with queueIndex, or giving neither, is refused.
  const Case cases[] = {
      {"fill", "{not json", "not one JSON value"},
      {"fill", "[]", "expected an object"},
      {"fill --seed 1", request().dump(), "unknown flag"},
      {"fill", request({{"players", nullptr}}).dump(), "players: missing"},
      {"fill", request({{"players", Json::array({Json{{"id", "x"}}})}}).dump(), "players[0]"},
      {"fill", request({{"courts", Json{{"count", 0}}}}).dump(), "courts"},
      {"fill", request({{"courtNumber", 2}}).dump(), "not a configured court"},
      {"fill", request({{"current", true}}).dump(), "either queueIndex"},
      {"fill", request({{"queueIndex", nullptr}}).dump(), "either queueIndex"},
      {"fill", request({{"queueIndex", 3}}).dump(), "queueIndex: must be from 0 to 2"},
      {"fill", request({{"slots", {"k1", "k2", "k3"}}}).dump(), "four entries"},
      {"fill", request({{"slots", {"k1", "k2", "k3", 4}}}).dump(), "slots[3]"},
      {"fill", request({{"mode", "loose"}}).dump(), "\"strict\" or \"relaxed\""},
      {"fill", request({{"history", Json::array({1})}}).dump(), "history[0]"},
      {"fill", request({{"excludedPlayerIds", "m1"}}).dump(), "excludedPlayerIds"},
  };
  for (const auto& c : cases) {
    const CliRun run = runCli(c.args, c.input);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_TRUE(run.out.empty()) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.says << " said: " << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.says << " said: " << run.err;
  }
}

}  // namespace
}  // namespace plumora::testing
