/*
 * Tests roster rules: shuttle totals, re-applying a shuttle rule, clamping typed counts, and
 * registering a participant. It also covers matching saved profiles against the roster by trimmed,
 * case-insensitive name. Profile helpers return reordered copies, moving used profiles to the
 * front. Helpers that create records take the current time and a random source for their ids.
 */
#include "domain/roster_rules.h"

#include <gtest/gtest.h>

#include "support/players.h"

namespace plumora::domain {
namespace {

using testing::contributing;
using testing::man;
using testing::woman;

// Test profiles are all grade B with savedAt 100; only id, name, lastUsedAt and gender vary.
SavedPlayerProfile profile(std::string id, std::string name, Millis lastUsedAt,
                           Gender gender = Gender::Man) {
  return SavedPlayerProfile{std::move(id), std::move(name), gender, Grade::B, 100, lastUsedAt};
}

Participant named(Participant p, std::string name) {
  p.name = std::move(name);
  return p;
}

// Case one: required 3+3=6, submitted 5+1=6, leaving 0 outstanding, so a's surplus of 2 covers b's
// shortfall of 2. Case two: the exempt woman is skipped, giving 3+2=5 required, 3+0=3 submitted,
// and 2 outstanding.
TEST(ShuttleFigures, ExemptParticipantsAreLeftOutAndSurplusOffsetsShortfall) {
  struct Case {
    const char* name;
    std::vector<Participant> roster;
    ShuttleFigures expected;
  } cases[] = {
      {"surplus of one covers another's shortfall",
       {contributing(man("a"), 3, 5, ShuttleStatus::Confirmed),
        contributing(man("b"), 3, 1, ShuttleStatus::Pending)},
       {6, 6, 0}},
      {"an exempt woman counts for nothing, even with a count",
       {contributing(man("a"), 3, 3, ShuttleStatus::Confirmed),
        contributing(woman("b"), 2, 1, ShuttleStatus::Exempt),
        contributing(woman("c"), 2, 0, ShuttleStatus::Pending)},
       {5, 3, 2}},
      {"an empty roster", {}, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(shuttleFigures(c.roster), c.expected) << c.name;
}

TEST(ShuttleRule, ANewRuleMovesStatusesExceptExemptOnes) {
  const std::vector<Participant> roster = {
      contributing(man("three"), 3, 3, ShuttleStatus::Confirmed),
      contributing(woman("two"), 2, 2, ShuttleStatus::Confirmed),
      contributing(man("exempt"), 3, 0, ShuttleStatus::Exempt),
      contributing(man("short"), 3, 2, ShuttleStatus::Pending),
  };
  // Under {4, 2} the man with 3 submitted drops to Pending, while the woman's 2 still meets 2. The
  // exempt man gets the new count of 4 but keeps Exempt.
  const auto stricter = withShuttleRule(roster, {4, 2});
  EXPECT_EQ(stricter[0].shuttleRequired, 4);
  EXPECT_EQ(stricter[0].shuttleStatus, ShuttleStatus::Pending);
  EXPECT_EQ(stricter[1].shuttleStatus, ShuttleStatus::Confirmed);
  EXPECT_EQ(stricter[2].shuttleRequired, 4);
  EXPECT_EQ(stricter[2].shuttleStatus, ShuttleStatus::Exempt);

  const auto milder = withShuttleRule(roster, {2, 2});
  EXPECT_EQ(milder[3].shuttleStatus, ShuttleStatus::Confirmed) << "2 submitted meets 2";
}

TEST(ShuttleRule, TypedCountsAreRoundedAndLimited) {
  // Counts round half up (2.4→2, 2.5→3) and are then clamped to 0..12. NaN gives 0.
  const std::pair<double, int> cases[] = {{2.4, 2}, {2.5, 3}, {-1, 0}, {13, 12}, {NAN, 0}};
  for (const auto& [typed, count] : cases) EXPECT_EQ(clampShuttleCount(typed), count) << typed;
}

TEST(Registration, ANewParticipantFollowsTheEveningsShuttleMode) {
  // With collecting on, a woman takes the women's count 2 and starts Pending. Both times equal the
  // registration time, and she starts Available.
  const auto collect = newParticipant("id", "김민준", Gender::Woman, Grade::A, 500, true, {3, 2});
  EXPECT_EQ(collect.shuttleRequired, 2);
  EXPECT_EQ(collect.shuttleStatus, ShuttleStatus::Pending);
  EXPECT_EQ(collect.joinedAt, 500);
  EXPECT_EQ(collect.availableSince, 500);
  EXPECT_EQ(collect.status, ParticipantStatus::Available);
  // With collecting off she owes nothing and is Exempt.
  const auto personal = newParticipant("id", "김민준", Gender::Woman, Grade::A, 500, false, {3, 2});
  EXPECT_EQ(personal.shuttleRequired, 0);
  EXPECT_EQ(personal.shuttleStatus, ShuttleStatus::Exempt);
}

TEST(SavedProfiles, AProfileOnTheRosterInAnotherCaseIsNotSelectable) {
  const std::vector<SavedPlayerProfile> profiles = {profile("p1", "Kim ", 9),
                                                    profile("p2", "Lee", 8)};
  // "kim" on the roster matches the profile "Kim " after trimming and lower-casing, so p1 is
  // hidden and only p2 is selectable.
  const std::vector<Participant> roster = {named(man("a"), "kim")};
  const auto selectable = selectableProfiles(profiles, roster);
  ASSERT_EQ(selectable.size(), 1u);
  EXPECT_EQ(selectable[0]->id, "p2");
}

TEST(SavedProfiles, SuggestionsMatchAnyCaseSkipExactRosterNamesAndStopAtFive) {
  std::vector<SavedPlayerProfile> profiles;
  for (int i = 0; i < 7; ++i)
    profiles.push_back(profile("p" + std::to_string(i), "Park" + std::to_string(i), 10 - i));
  profiles.push_back(profile("on-roster", "PARK-on", 1));
  const std::vector<Participant> roster = {named(man("a"), "Park0"), named(man("b"), "park-on")};
  // The query is trimmed and case-folded. p0 is left out because its name is exactly on the
  // roster. Five is the limit, so the list stops at p5, and a blank query finds nothing.
  const auto found = profileSuggestions(profiles, roster, "  PAR ");
  std::vector<std::string> ids;
  for (const auto* p : found) ids.push_back(p->id);
  // "Park0" is exactly a roster name; "PARK-on" only in another case, so it could be.
  EXPECT_EQ(ids, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
  EXPECT_TRUE(profileSuggestions(profiles, roster, "   ").empty());
}

TEST(SavedProfiles, RememberingKeepsTheIdAndFirstSaveOfTheSameNameInAnyCase) {
  platform::Mulberry32 random(3);
  const std::vector<SavedPlayerProfile> profiles = {profile("p1", "Lee", 50),
                                                    profile("p2", "KIM", 40)};
  // "kim" matches the stored "KIM" case-insensitively. The profile keeps id p2 and savedAt 100,
  // takes the new spelling, gender and use time 900, and moves to the front.
  const auto remembered = rememberParticipant(profiles, named(woman("x"), "kim"), 900, random);
  ASSERT_EQ(remembered.size(), 2u);
  EXPECT_EQ(remembered[0].id, "p2");
  EXPECT_EQ(remembered[0].name, "kim");
  EXPECT_EQ(remembered[0].gender, Gender::Woman);
  EXPECT_EQ(remembered[0].savedAt, 100);
  EXPECT_EQ(remembered[0].lastUsedAt, 900);
  EXPECT_EQ(remembered[1].id, "p1");

  // A name that matches no profile adds a new one at the front, with a profile-<time>- id and
  // savedAt equal to the time.
  const auto added = rememberParticipant(profiles, named(man("y"), "Choi"), 900, random);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_TRUE(added[0].id.starts_with("profile-900-"));
  EXPECT_EQ(added[0].savedAt, 900);
}

TEST(SavedProfiles, BulkAddingGivesOneTimeAndBatchIndexedIds) {
  platform::Mulberry32 random(3);
  const std::vector<SavedPlayerProfile> profiles = {
      profile("p1", "Lee", 50, Gender::Woman), profile("p2", "Kim", 40), profile("p3", "Park", 30),
      profile("p4", "kim", 20)};
  const std::vector<Participant> roster = {named(man("a"), "PARK")};
  // The selection is walked in stored order, not in the order the ids were given. p1 Lee and p2
  // Kim are added. p3 is skipped because PARK is on the roster, p4 because "kim" repeats a name
  // already in the batch, and the unknown id is ignored.
  const auto result = addSavedProfiles(profiles, roster, {"p3", "p4", "p2", "p1", "unknown"}, 777,
                                       true, {3, 2}, random);
  // Stored order; "Park" is on the roster and the second "kim" repeats a name of the batch.
  ASSERT_EQ(result.added.size(), 2u);
  EXPECT_EQ(result.added[0].name, "Lee");
  EXPECT_EQ(result.added[1].name, "Kim");
  // Each id carries the position within this batch and the shared time.
  EXPECT_TRUE(result.added[0].id.starts_with("saved-player-0-777-"));
  EXPECT_TRUE(result.added[1].id.starts_with("saved-player-1-777-"));
  for (const auto& p : result.added) {
    EXPECT_EQ(p.joinedAt, 777);
    EXPECT_EQ(p.availableSince, 777);
    EXPECT_EQ(p.shuttleStatus, ShuttleStatus::Pending);
  }
  // Lee is a woman, so with collecting on she gets the women's count 2 from {3, 2}.
  EXPECT_EQ(result.added[0].shuttleRequired, 2);
  // Used profiles first, newest use first; the others keep their order.
  std::vector<std::string> order;
  for (const auto& p : result.profiles) order.push_back(p.id);
  EXPECT_EQ(order, (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
  EXPECT_EQ(result.profiles[0].lastUsedAt, 777);
  // p1 and p2 now have lastUsedAt 777 and move to the front. p3 keeps its old 30.
  EXPECT_EQ(result.profiles[2].lastUsedAt, 30);
}

}  // namespace
}  // namespace plumora::domain
