/*
 * Tests buildMatchingRequest, which turns an evening's roster, court settings and history into the
 * input of a matching run, and toCourtMatches, which turns the run's slots back into court
 * records. The Evening helper owns roster, settings and history index and hands out a
 * MatchingEvening view, to which previous groups, planned games and options are added. The cases
 * cover when no request is made, who enters the pool, how planned games shift counts and
 * priorities, and how a result naming a departed player is refused.
 */
#include "matching/request_builder.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "matching/court_matches.h"

namespace plumora::matching {
namespace {

using domain::Participant;
using testing::man;
using testing::woman;

using plumora::testing::fixed_time::kNow;

domain::CourtSettings courts(std::vector<int> numbers) {
  // The court count is the number of listed courts, and the session start is one hour (3,600,000
  // ms) before kNow.
  return domain::CourtSettings{static_cast<int>(numbers.size()), numbers,
                               domain::ShuttleMode::Collect, kNow - 3'600'000, "session-x"};
}

Participant resting(Participant p) {
  p.status = domain::ParticipantStatus::Resting;
  return p;
}

struct Evening {
  // index is declared after settings, so it is built from the settings member once that member
  // holds the moved value; swapping the field order would hand it an optional not yet constructed.
  Evening(std::vector<Participant> people, std::optional<domain::CourtSettings> courts)
      : roster(std::move(people)), settings(std::move(courts)), index({}, settings) {}

  std::vector<Participant> roster;
  std::optional<domain::CourtSettings> settings;
  HistoryIndex index;

  MatchingEvening view() const { return MatchingEvening{roster, settings, index, kNow}; }
};

std::vector<std::string> idsOf(const MatchingRequest& request) {
  std::vector<std::string> ids;
  for (const auto& p : request.players) ids.push_back(p.id);
  return ids;
}

TEST(BuildMatchingRequest, NothingWithoutSettingsOrFourPlayableParticipants) {
  const std::vector<Participant> four{man("m1"), man("m2"), woman("w1"), woman("w2")};
  const Evening noSettings{four, std::nullopt};
  EXPECT_FALSE(buildMatchingRequest(noSettings.view(), {}, {}));

  const Evening threeAndOne{{man("m1"), man("m2"), man("m3"), woman("w1")}, courts({1})};
  // Three men and one woman staff no men's, women's or mixed game, so no court can be filled.
  EXPECT_FALSE(buildMatchingRequest(threeAndOne.view(), {}, {}));

  const Evening oneResting{{man("m1"), man("m2"), woman("w1"), resting(woman("w2"))}, courts({1})};
  EXPECT_FALSE(buildMatchingRequest(oneResting.view(), {}, {}))
      << "only available participants count for the fillable courts";

  const Evening playable{four, courts({1})};
  EXPECT_TRUE(buildMatchingRequest(playable.view(), {}, {}));
}

TEST(BuildMatchingRequest, PoolIsTheAvailableParticipantsNotExcludedInRosterOrder) {
  const Evening evening{
      {woman("w1"), man("m1"), resting(man("m2")), man("m3"), woman("w2"), man("m4"), woman("w3")},
      courts({3, 1, 2})};
  MatchingOptions options;
  options.excludedPlayerIds = {"w2"};
  const auto built = buildMatchingRequest(evening.view(), {{"m1", "m3", "w1", "w3"}}, {}, options);
  ASSERT_TRUE(built);
  // m2 is resting and w2 is excluded; everyone else keeps roster order.
  EXPECT_EQ(idsOf(built->input), (std::vector<std::string>{"w1", "m1", "m3", "m4", "w3"}));
  EXPECT_EQ(built->targetCourtNumbers, (std::vector{3, 1, 2})) << "configured order";
  // courtCount follows the three configured courts, though three men and two women fill only one.
  EXPECT_EQ(built->input.courtCount, 3);
  EXPECT_EQ(built->input.previousGroups,
            (std::vector<std::vector<std::string>>{{"m1", "m3", "w1", "w3"}}));
  EXPECT_FALSE(built->input.attemptsPerPattern);

  options.courtNumbers = std::vector{2};
  const auto oneCourt = buildMatchingRequest(evening.view(), {}, {}, options);
  ASSERT_TRUE(oneCourt);
  EXPECT_EQ(oneCourt->targetCourtNumbers, (std::vector{2}));
  EXPECT_EQ(oneCourt->input.courtCount, 1);
}

TEST(BuildMatchingRequest, PlannedGamesRaiseOpportunityAndPriorityAndFillPairCounts) {
  const Evening evening{{man("m1"), man("m2"), woman("w1"), woman("w2"), man("m3")}, courts({1})};
  const auto context =
      std::vector{testing::game("g1", 1, {man("m1"), woman("w1")}, {man("m2"), woman("w2")})};
  // The planned game g1 sets m1 and w1 as partners against m2 and w2; m3 is not in it.
  const auto built = buildMatchingRequest(evening.view(), {}, context);
  ASSERT_TRUE(built);
  const auto& players = built->input.players;
  ASSERT_EQ(players.size(), 5u);
  EXPECT_EQ(players[0].opportunityCount, 1) << "m1 plays in the planned round";
  EXPECT_EQ(players[4].opportunityCount, 0) << "m3 sits it out";
  // A larger priority means less urgent, as in priorityScore, where games add to the score.
  EXPECT_GT(players[0].priority, players[4].priority) << "a planned game makes one less urgent";
  // Keys join two ids with "::"; one planned meeting shows as 100 in these counts.
  EXPECT_EQ(built->input.partnerCounts.at("m1::w1"), 100);
  EXPECT_EQ(built->input.opponentCounts.at("m1::m2"), 100);
  EXPECT_EQ(built->input.quartetCounts.size(), 1u);
}

TEST(ToCourtMatches, OneRecordPerTargetCourtFromTheRosterOfNow) {
  auto renamed = man("m1");
  renamed.name = "새 이름";
  const std::vector<Participant> roster{renamed, man("m2"), woman("w1"), woman("w2")};
  MatchingResult result;
  result.slots = {CourtSlot{domain::GameType::Mixed, {"m1", "w1"}, {"m2", "w2"}}, std::nullopt};
  platform::Mulberry32 random(3);

  // Court numbers pair with slots by position: slot 0 goes to court 4 and the empty slot 1 to
  // court 2.
  const auto games = toCourtMatches({4, 2}, result, roster, kNow, random);
  ASSERT_TRUE(games.ok());
  const auto& made = games.value();
  ASSERT_EQ(made.size(), 2u);
  const std::string roundId = made[0].roundId;
  EXPECT_EQ(roundId.rfind("round-1700000000000-", 0), 0u) << roundId;
  EXPECT_EQ(made[0].id, roundId + "-court-4");
  EXPECT_EQ(made[0].courtNumber, 4);
  EXPECT_EQ(made[0].status, domain::MatchStatus::Playing);
  EXPECT_EQ(made[0].gameType, domain::GameType::Mixed);
  // Team members are the roster's current records, so the renamed m1 appears with its new name.
  EXPECT_EQ(made[0].teamA, (std::vector{renamed, woman("w1")})) << "whole present records";
  EXPECT_EQ(made[0].teamB, (std::vector{man("m2"), woman("w2")}));
  EXPECT_FALSE(made[0].origin);
  EXPECT_FALSE(made[0].startedAt);

  EXPECT_EQ(made[1].id, roundId + "-court-2");
  EXPECT_EQ(made[1].roundId, roundId);
  // An empty slot still yields a waiting record on its court, with no game type and no teams.
  EXPECT_EQ(made[1].status, domain::MatchStatus::Waiting);
  EXPECT_FALSE(made[1].gameType);
  EXPECT_TRUE(made[1].teamA.empty() && made[1].teamB.empty());
}

TEST(ToCourtMatches, FailsWhenAPlayerLeftTheRoster) {
  const std::vector<Participant> roster{man("m1"), man("m2"), woman("w1")};
  MatchingResult result;
  result.slots = {CourtSlot{domain::GameType::Mixed, {"m1", "w1"}, {"m2", "w2"}}};
  platform::Mulberry32 random(3);
  // w2 is in the result but not on the roster, so the whole conversion fails instead of returning
  // some games.
  const auto games = toCourtMatches({1}, result, roster, kNow, random);
  ASSERT_FALSE(games.ok());
  EXPECT_EQ(games.failure().kind, MatchingFailureKind::Error);
  EXPECT_EQ(games.failure().message, "계산 중 참가자 정보가 변경되어 결과를 적용하지 않았어요.");
}

}  // namespace
}  // namespace plumora::matching
