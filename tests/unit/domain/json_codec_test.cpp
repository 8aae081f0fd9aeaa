/*
 * Tests the JSON codec for court games, boards, completed games, profiles, shuttle rules and pins.
 * Writers emit a fixed set of members and write null for unset times. Readers fail the whole
 * record when a required member has the wrong shape, but they tolerate bad optional members by
 * leaving them unset. parseJson reports bad text as an empty optional instead of throwing.
 */
#include "domain/json_codec.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::domain {
namespace {

using testing::man;
using testing::woman;

// Builds a four-player game whose id is derived from the court number. Team A carries explicit
// grades, so grade encoding is covered too.
CourtMatch sampleGame(int court) {
  return testing::game("round-1-abc-court-" + std::to_string(court), court,
                       {man("a", Grade::S), woman("b", Grade::D)}, {man("c"), woman("김")});
}

// For a free court, the unset origin and adjustment members are omitted. gameType, startedAt and
// endedAt are still written, as null.
TEST(CourtMatchJson, LeavesAbsentOptionalMembersOutAndWritesNulls) {
  const Json json = toJson(freeCourt("empty-court-3-1-x", 3));
  EXPECT_EQ(json, Json::parse(R"({"id":"empty-court-3-1-x","roundId":"","courtNumber":3,
    "status":"waiting","gameType":null,"teamA":[],"teamB":[],"startedAt":null,"endedAt":null})"));
}

// Sets every optional member and checks the hyphenated text used for enum values. The result must
// compare equal both from the Json value and from dumped-then-reparsed text.
TEST(CourtMatchJson, RoundTripsEveryMember) {
  CourtMatch game = sampleGame(2);
  game.startedAt = 10;
  game.endedAt = 20;
  game.origin = MatchOrigin::Manual;
  game.adjustmentStatus = AdjustmentStatus::AutoFilled;
  game.adjustmentPlayerNames = std::vector<std::string>{"김"};
  game.awaitingNextPromotion = true;
  game.bypassForMatchId = "other";
  const Json json = toJson(game);
  EXPECT_EQ(json["origin"], "manual");
  EXPECT_EQ(json["adjustmentStatus"], "auto-filled");
  EXPECT_EQ(json["teamA"][0]["shuttleStatus"], "pending");
  EXPECT_EQ(courtMatchFromJson(json), game);
  EXPECT_EQ(courtMatchFromJson(*parseJson(json.dump())), game);
}

// Missing id and roundId read as empty strings. An unparseable startedAt, gameType or origin
// becomes unset rather than failing the game. A player with no status reads as Available.
TEST(CourtMatchJson, ReadsWhatItCanOfAStoredGame) {
  const auto game = courtMatchFromJson(Json::parse(R"({"status":"playing","courtNumber":2,
    "startedAt":"soon","gameType":"tennis","origin":"robot",
    "teamA":[{"id":"a","name":"A","gender":"남","grade":"B"}],"teamB":[]})"));
  ASSERT_TRUE(game);
  EXPECT_EQ(game->id, "");
  EXPECT_EQ(game->roundId, "");
  EXPECT_FALSE(game->startedAt);
  EXPECT_FALSE(game->gameType);
  EXPECT_FALSE(game->origin);
  ASSERT_EQ(game->teamA.size(), 1u);
  EXPECT_EQ(game->teamA[0].status, ParticipantStatus::Available);

  // The whole read fails for: a non-object, a game lacking status and court number, a player with
  // only an id, and a team stored as an object.
  for (const char* text : {R"([])", R"({"teamA":[],"teamB":[]})",
                           R"({"status":"playing","teamA":[{"id":"a"}],"teamB":[]})",
                           R"({"status":"playing","teamA":{},"teamB":[]})"}) {
    EXPECT_FALSE(courtMatchFromJson(Json::parse(text))) << text;
  }
}

// The summary form has seven members and no shuttleRequired, so reading it back gives a required
// count of 0.
TEST(PlayerRefJson, ReadsTheShortSnapshotForm) {
  const PlayerRef full = man("p", Grade::A);
  const Json summary = playerRefSummaryToJson(full);
  EXPECT_EQ(summary.size(), 7u);
  EXPECT_FALSE(summary.contains("shuttleRequired"));
  const auto read = playerRefFromJson(summary);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->id, "p");
  EXPECT_EQ(read->grade, Grade::A);
  EXPECT_EQ(read->shuttleRequired, 0);
}

// Queue keys are court numbers written as text. An empty queue still keeps its key, and
// courtNumbers keeps its stored order 7, 3 rather than being sorted.
TEST(MatchBoardJson, QueueMembersAreCourtNumbersAsText) {
  MatchBoard board;
  board.courtNumbers = {7, 3};
  board.matches = {freeCourt("e7", 7), sampleGame(3)};
  board.queues[3] = {sampleGame(3)};
  board.queues[7] = {};
  const Json json = toJson(board);
  ASSERT_TRUE(json["queues"].is_object());
  EXPECT_TRUE(json["queues"].contains("3"));
  EXPECT_TRUE(json["queues"].contains("7"));
  EXPECT_EQ(json["courtNumbers"], Json::array({7, 3}));
  EXPECT_EQ(matchBoardFromJson(*parseJson(json.dump())), board);
}

// Keys that are not whole numbers ("one", "2x") are skipped, and so is a queue that is not an
// array ("3"). Only court 1 remains. A match that is a number, or courtNumbers stored as a string,
// fails the whole board.
TEST(MatchBoardJson, SkipsQueueMembersThatAreNotCourtNumbers) {
  const auto board = matchBoardFromJson(Json::parse(R"({"courtNumbers":[1],"matches":[],
    "queues":{"1":[],"one":[],"2x":[],"3":"none"}})"));
  ASSERT_TRUE(board);
  EXPECT_EQ(board->queues.size(), 1u);
  EXPECT_TRUE(board->queues.count(1));
  EXPECT_FALSE(matchBoardFromJson(Json::parse(R"({"courtNumbers":[1],"matches":[7]})")));
  EXPECT_FALSE(matchBoardFromJson(Json::parse(R"({"courtNumbers":"1","matches":[]})")));
}

// Unset scores are written as null and read back as unset. A null gameType makes a completed game
// unreadable.
TEST(CompletedGameJson, RoundTripsWithNullScores) {
  CompletedGame done;
  done.id = "history-1-a";
  done.matchId = "round-1-abc-court-2";
  done.roundId = "round-1-abc";
  done.courtNumber = 2;
  done.gameType = GameType::Mixed;
  done.teamA = {man("a"), woman("b")};
  done.teamB = {man("c"), woman("d")};
  done.startedAt = 100;
  done.endedAt = 200;
  done.completedAt = 200;
  const Json json = toJson(done);
  EXPECT_TRUE(json["scoreA"].is_null());
  EXPECT_TRUE(json["scoreB"].is_null());
  EXPECT_EQ(completedGameFromJson(json), done);
  EXPECT_FALSE(completedGameFromJson(Json::parse(R"({"gameType":null})")));
}

TEST(SmallRecordsJson, RoundTripAndRefuseWrongShapes) {
  const SavedPlayerProfile profile{"profile-1-a", "이서연", Gender::Woman, Grade::C, 5, 9};
  EXPECT_EQ(savedProfileFromJson(toJson(profile)), profile);
  // A count of 0 is valid, so a rule of {0, 12} round-trips.
  EXPECT_EQ(shuttleRuleFromJson(toJson(ShuttleRule{0, 12})), (ShuttleRule{0, 12}));
  // Out-of-range or missing counts are rejected here rather than clamped: a man's count of 13, and
  // a rule without a female count.
  EXPECT_FALSE(shuttleRuleFromJson(Json{{"male", 13}, {"female", 2}}));
  EXPECT_FALSE(shuttleRuleFromJson(Json{{"male", 3}}));
  const Pins pins{{1, 4}, {"a"}};
  EXPECT_EQ(pinsFromJson(toJson(pins)), pins);
}

TEST(ParseJson, NeverThrows) {
  EXPECT_FALSE(parseJson(""));
  EXPECT_FALSE(parseJson("{"));
  // Bytes that are not valid UTF-8 fail like any other malformed text.
  EXPECT_FALSE(parseJson("\xff\xfe"));
  EXPECT_EQ(parseJson("[1]"), Json::array({1}));
}

// A NUL byte makes the text invalid wherever it sits: after a complete value, before one, or
// inside a string.
TEST(ParseJson, ANulByteAnywhereIsNotJson) {
  using namespace std::string_view_literals;
  for (const auto text :
       {"[1]\0"sv, "[1]\0[2]"sv, "{\"a\":1}\0garbage"sv, "\0[1]"sv, "[\"a\0b\"]"sv}) {
    EXPECT_FALSE(parseJson(text)) << text.size();
  }
}

}  // namespace
}  // namespace plumora::domain
