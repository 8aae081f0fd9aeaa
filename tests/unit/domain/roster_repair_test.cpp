/*
 * Tests reading a stored roster. repairParticipant replaces each bad field with a default derived
 * from the shuttle rule, from other fields or from the current time. It drops entries that lack an
 * identity. readRosterText applies this to a stored array, keeping the order of the surviving
 * entries and never throwing.
 */
#include <gtest/gtest.h>

#include "domain/repair.h"
#include "support/players.h"

namespace plumora::domain {
namespace {

using plumora::testing::fixed_time::kNow;
// The man's count is 4 and the woman's is 2. The cases below use these as the fallback for
// shuttleRequired.
const ShuttleRule kRule{4, 2};

// The stored JSON form of goodParticipant. Each case patches only one or two members of it.
Json goodEntry() {
  return Json::parse(R"({"id":"p1","name":"김민수","gender":"남","grade":"B","status":"resting",
    "joinedAt":1000,"availableSince":2000,"shuttleRequired":3,"shuttleSubmitted":1,
    "shuttleStatus":"exempt"})");
}

Participant goodParticipant() {
  return Participant{"p1", "김민수", Gender::Man, Grade::B, ParticipantStatus::Resting,
                     1000, 2000,     3,           1,        ShuttleStatus::Exempt};
}

struct FieldRepair {
  std::string name;
  Json patch;  // merged into a good entry (a null member removes it)
  Participant expected;
};

// Starts from the good participant and applies the change, so each case states only the fields it
// expects to differ.
Participant expect(auto change) {
  Participant p = goodParticipant();
  change(p);
  return p;
}

std::vector<FieldRepair> fieldRepairs() {
  return {
      {"untouched entry", Json::object(), goodParticipant()},
      {"name is trimmed", {{"name", "  김민수 \t"}}, goodParticipant()},
      {"grade outside S-E becomes E", {{"grade", "F"}}, expect([](auto& p) {
         p.grade = Grade::E;
       })},
      {"grade of wrong type becomes E", {{"grade", 3}}, expect([](auto& p) {
         p.grade = Grade::E;
       })},
      {"unknown status becomes available", {{"status", "away"}}, expect([](auto& p) {
         p.status = ParticipantStatus::Available;
       })},
      {"non-numeric joinedAt becomes 0", {{"joinedAt", "yesterday"}}, expect([](auto& p) {
         // A non-numeric joinedAt falls back to 0, while availableSince stays valid at 2000.
         p.joinedAt = 0;
       })},
      {"non-numeric availableSince becomes joinedAt",
       {{"availableSince", nullptr}},
       expect([](auto& p) { p.availableSince = 1000; })},
      {"both times missing: availableSince is now",
       {{"joinedAt", nullptr}, {"availableSince", false}},
       expect([](auto& p) {
         // With joinedAt unusable there is no time to copy into availableSince, so it takes the
         // current time instead.
         p.joinedAt = 0;
         p.availableSince = kNow;
       })},
      {"non-integer shuttleRequired takes the rule for a man",
       {{"shuttleRequired", 2.5}},
       expect([](auto& p) { p.shuttleRequired = 4; })},
      {"integral float counts as an integer", {{"shuttleRequired", 5.0}}, expect([](auto& p) {
         p.shuttleRequired = 5;
       })},
      {"shuttleRequired above 12 is clamped", {{"shuttleRequired", 40}}, expect([](auto& p) {
         // Counts are held in 0..12: 40 becomes 12 and -3 becomes 0.
         p.shuttleRequired = 12;
       })},
      {"negative shuttleRequired is clamped", {{"shuttleRequired", -3}}, expect([](auto& p) {
         p.shuttleRequired = 0;
       })},
      {"non-integer shuttleSubmitted becomes 0", {{"shuttleSubmitted", "2"}}, expect([](auto& p) {
         p.shuttleSubmitted = 0;
       })},
      {"shuttleSubmitted is clamped", {{"shuttleSubmitted", 13}}, expect([](auto& p) {
         p.shuttleSubmitted = 12;
       })},
      {"unknown shuttleStatus, submitted short: pending",
       {{"shuttleStatus", "paid"}},
       expect([](auto& p) { p.shuttleStatus = ShuttleStatus::Pending; })},
      {"unknown shuttleStatus, submitted enough: confirmed",
       {{"shuttleStatus", nullptr}, {"shuttleSubmitted", 3}},
       expect([](auto& p) {
         // 3 submitted meets 3 required, so an unknown status resolves to Confirmed instead of
         // Pending.
         p.shuttleSubmitted = 3;
         p.shuttleStatus = ShuttleStatus::Confirmed;
       })},
      {"status compares with the repaired counts",
       {{"shuttleStatus", 1}, {"shuttleRequired", "x"}, {"shuttleSubmitted", 20}},
       expect([](auto& p) {
         // "x" becomes the man's count 4, and 20 is clamped to 12. Because 12 ≥ 4 the status is
         // Confirmed, which shows that the status is judged after the counts are repaired.
         p.shuttleRequired = 4;
         p.shuttleSubmitted = 12;
         p.shuttleStatus = ShuttleStatus::Confirmed;
       })},
  };
}

TEST(RepairParticipant, RepairsEachFieldOnItsOwn) {
  for (const auto& c : fieldRepairs()) {
    // A fresh entry for each case keeps the repairs from accumulating across cases.
    Json entry = goodEntry();
    entry.merge_patch(c.patch);
    const auto repaired = repairParticipant(entry, kRule, kNow);
    ASSERT_TRUE(repaired.has_value()) << c.name;
    EXPECT_EQ(*repaired, c.expected) << c.name;
  }
}

TEST(RepairParticipant, WomanTakesTheWomensShuttleCount) {
  Json entry = goodEntry();
  entry["gender"] = "여";
  entry.erase("shuttleRequired");
  // Gender picks which side of the rule fills a missing count: a woman gets 2.
  EXPECT_EQ(repairParticipant(entry, kRule, kNow)->shuttleRequired, 2);
}

// Entries are dropped when they are not an object, lack a string id, have a name that is blank
// after trimming, or have a gender outside the two known values.
TEST(RepairParticipant, DropsEntriesThatCannotStandForAPerson) {
  const std::pair<const char*, Json> cases[] = {
      {"not an object", Json::array({1, 2})},
      {"number", 7},
      {"missing id", Json{{"name", "a"}, {"gender", "남"}}},
      {"numeric id", Json{{"id", 5}, {"name", "a"}, {"gender", "남"}}},
      {"blank name", Json{{"id", "x"}, {"name", "   "}, {"gender", "남"}}},
      {"unknown gender", Json{{"id", "x"}, {"name", "a"}, {"gender", "M"}}},
  };
  for (const auto& [name, entry] : cases) {
    EXPECT_FALSE(repairParticipant(entry, kRule, kNow)) << name;
  }
}

TEST(ReadRoster, NeverThrowsOnBrokenStoredText) {
  // Empty text, invalid text, and valid JSON that is not an array all give an empty roster.
  for (const char* text : {"", "not json", "{\"id\":1}", "42", "null", "[1,", "\"text\""}) {
    EXPECT_TRUE(readRosterText(text, kRule, kNow).empty()) << text;
  }
}

TEST(ReadRoster, KeepsOrderAndDropsOnlyBadEntries) {
  const std::string text = R"([
    {"id":"a","name":"가","gender":"여","grade":"S"},
    "garbage", null, [],
    {"id":"b","name":"나","gender":"남","grade":"Z","joinedAt":"x","shuttleRequired":{}},
    {"id":"c","name":"","gender":"남"}
  ])";
  // Three junk entries and the entry with an empty name are dropped. Entry a is a woman, so she
  // gets 2 required; with 0 submitted her status is Pending. Entry b has an invalid joinedAt, so
  // joinedAt becomes 0 and availableSince becomes now. Its grade Z becomes E, and its
  // object-valued count becomes the man's 4.
  const auto roster = readRosterText(text, kRule, kNow);
  ASSERT_EQ(roster.size(), 2u);
  EXPECT_EQ(roster[0].id, "a");
  EXPECT_EQ(roster[0].grade, Grade::S);
  EXPECT_EQ(roster[0].shuttleRequired, 2);
  EXPECT_EQ(roster[0].shuttleStatus, ShuttleStatus::Pending);
  EXPECT_EQ(roster[1].id, "b");
  EXPECT_EQ(roster[1].grade, Grade::E);
  EXPECT_EQ(roster[1].joinedAt, 0);
  EXPECT_EQ(roster[1].availableSince, kNow);
  EXPECT_EQ(roster[1].shuttleRequired, 4);
}

// Whatever toJson writes for a participant must read back unchanged.
TEST(ReadRoster, RoundTripsWrittenParticipants) {
  const Participant p = goodParticipant();
  const Json stored = Json::array({toJson(p)});
  EXPECT_EQ(readRosterText(stored.dump(), kRule, kNow), std::vector<Participant>{p});
}

}  // namespace
}  // namespace plumora::domain
