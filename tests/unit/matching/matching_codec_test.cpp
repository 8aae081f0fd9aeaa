/*
 * Tests the JSON codec for matching requests and results. A full request must survive encoding and
 * decoding unchanged, and optional members may be absent or null. Each malformed input must be
 * refused with a one-line reason that names the path of the offending member. Results are written
 * as a list of court slots, with null for a court left empty.
 */
#include "matching/matching_codec.h"

#include <gtest/gtest.h>

#include "builders.h"

namespace plumora::matching {
namespace {

using domain::Json;

// A request of one player "a" with extra player members and top-level members.
std::string requestText(const std::string& playerMembers, const std::string& quartets = "{}",
                        const std::string& rest = "") {
  // Member text passed in must begin with a comma. The rest argument is appended just before the
  // closing brace.
  return R"({"players":[{"id":"a","gender":"남","grade":"A")" + playerMembers +
         R"(}],"courtCount":1,"previousGroups":[],"partnerCounts":{},"opponentCounts":{},)"
         R"("quartetCounts":)" +
         quartets + rest + "}";
}

// Returns nullopt both when the text is not JSON and when the request is refused; only the second
// case fills the error.
std::optional<MatchingRequest> read(const std::string& text, std::string* error = nullptr) {
  const auto json = domain::parseJson(text);
  if (!json) return std::nullopt;
  return matchingRequestFromJson(*json, error);
}

TEST(MatchingRequestCodec, RoundTripsEveryMemberAndWritesWholeNumbersWithoutFraction) {
  MatchingRequest request = testing::requestOf(
      {testing::pooled("a", domain::Gender::Woman, domain::Grade::S, -9590.25, 3),
       testing::pooled("b", domain::Gender::Man, domain::Grade::E, 100, 0)},
      2);
  request.previousGroups = {{"a", "b", "c", "d"}};
  request.partnerCounts = {{"a::b", 120}};
  request.opponentCounts = {{"a::c", 0.5}};
  request.quartetCounts = {{"a::b::c::d", 1}};
  request.attemptsPerPattern = 50;
  const Json json = toJson(request);
  // A whole-number priority is written without a fraction: "100", not "100.0".
  EXPECT_EQ(json["players"][1]["priority"].dump(), "100");
  EXPECT_EQ(json["partnerCounts"].dump(), R"({"a::b":120})");
  // Decoding the encoded request gives back an equal request, so no member is lost either way.
  EXPECT_EQ(matchingRequestFromJson(json), request);
}

TEST(MatchingRequestCodec, OptionalMembersMayBeAbsentOrNull) {
  // A missing opportunityCount reads as 0, and a missing attemptsPerPattern as nullopt. Explicit
  // nulls read the same way, and 4.0 is accepted as the whole number 4.
  const auto absent = read(requestText(R"(,"priority":1)"));
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->players[0].opportunityCount, 0);
  EXPECT_EQ(absent->attemptsPerPattern, std::nullopt);
  const auto nulls = read(requestText(R"(,"priority":1,"opportunityCount":null)", "{}",
                                      R"(,"attemptsPerPattern":null)"));
  ASSERT_TRUE(nulls);
  EXPECT_EQ(nulls->players[0].opportunityCount, 0);
  const auto given = read(
      requestText(R"(,"priority":1,"opportunityCount":4.0)", "{}", R"(,"attemptsPerPattern":12)"));
  ASSERT_TRUE(given);
  EXPECT_EQ(given->players[0].opportunityCount, 4);
  EXPECT_EQ(given->attemptsPerPattern, 12);
}

TEST(MatchingRequestCodec, RefusesWrongShapesWithTheReason) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // Each case fails at its first bad member, which is why a request with only a players list
  // reports a missing courtCount. Allowed ranges are 0–20 for courtCount and 1–100000 for
  // attemptsPerPattern. A duplicate id is reported at its second occurrence.
  const Case cases[] = {
      {"[]", "request: expected an object"},
      {R"({"players":3})", "players: expected a list, got 3"},
      {R"({"players":[]})", "courtCount: missing"},
      {R"({"players":[{"id":"a","gender":"M","grade":"A","priority":1}]})",
       "players[0].gender: unknown gender \"M\""},
      {R"({"players":[{"id":"a","gender":"남","grade":"F","priority":1}]})",
       "players[0].grade: unknown grade \"F\""},
      {R"({"players":[{"id":7,"gender":"남","grade":"A","priority":1}]})",
       "players[0].id: expected a text, got 7"},
      {R"({"players":[{"id":"a","gender":"남","grade":"A"}]})", "players[0].priority: missing"},
      {requestText(R"(,"priority":1,"opportunityCount":1.5)"),
       "players[0].opportunityCount: expected a whole number, got 1.5"},
      {R"({"players":[{"id":"a","gender":"남","grade":"A","priority":"1"}]})",
       "players[0].priority: expected a number"},
      {R"({"players":[{"id":"a","gender":"남","grade":"A","priority":1},)"
       R"({"id":"a","gender":"여","grade":"B","priority":2}]})",
       "players[1].id: \"a\" is already in the pool"},
      {R"({"players":[],"courtCount":21})", "courtCount: must be from 0 to 20, got 21"},
      {R"({"players":[],"courtCount":-1})", "courtCount: must be from 0 to 20, got -1"},
      {R"({"players":[],"courtCount":"2"})", "courtCount: expected a number"},
      {R"({"players":[],"courtCount":1,"previousGroups":[["a",1]]})",
       "previousGroups[0][1]: expected a text, got 1"},
      {R"({"players":[],"courtCount":1,"previousGroups":[],"partnerCounts":{"a::b":"x"}})",
       "partnerCounts[\"a::b\"]: expected a number"},
      {R"({"players":[],"courtCount":1,"previousGroups":[],"partnerCounts":{},"opponentCounts":[]})",
       "opponentCounts: expected an object"},
      {requestText(R"(,"priority":1)", R"({"k":0.5})"),
       "quartetCounts[\"k\"]: expected a whole number"},
      {requestText(R"(,"priority":1)", "{}", R"(,"attemptsPerPattern":0)"),
       "attemptsPerPattern: must be from 1 to 100000"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto json = domain::parseJson(c.text);
    // A case whose text does not parse fails the test here instead of silently passing.
    if (!json) {
      ADD_FAILURE() << "not JSON: " << c.text;
      continue;
    }
    EXPECT_FALSE(matchingRequestFromJson(*json, &error)) << c.text;
    // The reason only has to appear somewhere in the message, and the message must stay on one
    // line.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(MatchingResultCodec, WritesSlotsAndNullAndReadsThemBack) {
  const MatchingResult result{
      {CourtSlot{domain::GameType::Mixed, {"a", "b"}, {"c", "d"}}, std::nullopt}};
  EXPECT_EQ(toJson(result).dump(),
            R"({"slots":[{"gameType":"mixed","teamAIds":["a","b"],"teamBIds":["c","d"]},null]})");
  // A result that is absent altogether is written as a bare null.
  EXPECT_EQ(toJson(std::optional<MatchingResult>()).dump(), "null");
  EXPECT_EQ(matchingResultFromJson(toJson(result)), result);
  std::string error;
  // "custom" is not accepted as a slot's game type, and the error names the slot's path.
  EXPECT_FALSE(matchingResultFromJson(
      Json::parse(R"({"slots":[{"gameType":"custom","teamAIds":["a","b"],"teamBIds":["c","d"]}]})"),
      &error));
  EXPECT_NE(error.find("slots[0].gameType"), std::string::npos);
}

}  // namespace
}  // namespace plumora::matching
