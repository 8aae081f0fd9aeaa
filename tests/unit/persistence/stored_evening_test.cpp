/*
 * Tests that read a stored evening back from the working store, and the writes that put each
 * record there. Each test fills a MemoryWorkingStore through the fixture. It then calls
 * loadStoredEvening with the fixed clock kNow and a Mulberry32 seeded with 7, so every load
 * repeats exactly. A load reads each key on its own, and a bad record falls back to its default
 * without stopping the others. The startup board steps are injected callbacks, and they run only
 * once the court settings are accepted. The write functions are checked twice: by reading the raw
 * stored texts and by loading again.
 */
#include "persistence/stored_evening.h"

#include <gtest/gtest.h>

#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/memory_working_store.h"
#include "persistence/storage_keys.h"
#include "persistence_harness.h"
#include "support/players.h"

namespace plumora::persistence {
namespace {

using domain::Json;

using plumora::testing::fixed_time::kNow;
// One day in milliseconds, used to place saved profiles on either side of the lifetime limit.
constexpr domain::Millis kDay = 86'400'000;

class StoredEveningTest : public ::testing::Test {
 protected:
  // Stores the dumped JSON text, so loads parse serialized records just as they would after the
  // real writes.
  void store(std::string_view key, const Json& value) { store_.set(key, value.dump()); }
  // Defaults to empty board steps; tests that need the startup sequence pass their own callbacks.
  StoredEvening load(const StartupBoardSteps& steps = {}) {
    return loadStoredEvening(store_, steps, kNow, random_);
  }

  // Court settings that loading accepts: count 2 matches the two listed court numbers, and a
  // session id is present.
  static Json settingsJson() {
    return Json{{"count", 2},
                {"numbers", {3, 7}},
                {"shuttleMode", "collect"},
                {"sessionStartedAt", kNow},
                {"sessionId", "session-1"}};
  }

  // Builds one saved profile whose lastUsedAt decides whether it outlives the lifetime. Gender and
  // grade default to values that loading accepts.
  static Json profileJson(std::string id, domain::Millis lastUsedAt, std::string gender = "남",
                          std::string grade = "B") {
    return Json{{"id", id},       {"name", "이름-" + id}, {"gender", gender},
                {"grade", grade}, {"savedAt", 1},         {"lastUsedAt", lastUsedAt}};
  }

  MemoryWorkingStore store_;
  platform::Mulberry32 random_{7};
};

TEST_F(StoredEveningTest, TakesOnlyTheTwoViewWordsAndOpensOnAFilledBoard) {
  // Only the exact bare word "operations" selects Operations. A missing key, another word, or the
  // same word stored as quoted JSON text all give Players. Without a board, mainView equals
  // storedView.
  const std::vector<std::tuple<std::optional<std::string>, OperatorView>> cases = {
      {std::nullopt, OperatorView::Players},     {"settings", OperatorView::Players},
      {"\"operations\"", OperatorView::Players},  // JSON text, not the bare word
      {"operations", OperatorView::Operations},  {"players", OperatorView::Players},
  };
  for (const auto& [word, expected] : cases) {
    SCOPED_TRACE(word.value_or("(none)"));
    // The key is removed for the no-value case; otherwise the previous case's word would still be
    // read.
    word ? void(store_.set(keys::kAdminView, *word)) : store_.remove(keys::kAdminView);
    const auto evening = load();
    EXPECT_EQ(evening.storedView, expected);
    EXPECT_EQ(evening.mainView(), expected);
  }

  store_.set(keys::kAdminView, "settings");
  store(keys::kCourts, settingsJson());
  StartupBoardSteps steps;
  // A board read that reports true makes mainView open on Operations, even though the stored word
  // "settings" gives Players.
  steps.readStoredBoard = [](StartupContext&) {
    return StoredBoardRead{domain::MatchBoard{}, true};
  };
  EXPECT_EQ(load(steps).mainView(), OperatorView::Operations);
}

TEST_F(StoredEveningTest, AcceptsOnlyShuttleRulesWithinZeroToTwelve) {
  // Each field must be an integer from 0 to 12, and both ends are accepted, as 12 and 0 show. Any
  // failure gives the default {3, 2} for the whole rule: a value out of range, negative or
  // fractional, a missing field, an array or unparsable text.
  const std::vector<std::pair<std::string, domain::ShuttleRule>> cases = {
      {R"({"male":13,"female":2})", {3, 2}},
      {R"({"male":4,"female":1})", {4, 1}},
      {R"({"male":12,"female":0})", {12, 0}},
      {R"({"male":-1,"female":2})", {3, 2}},
      {R"({"male":2.5,"female":2})", {3, 2}},
      {R"({"male":4})", {3, 2}},
      {R"([4,1])", {3, 2}},
      {R"(not json)", {3, 2}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    store_.set(keys::kShuttleRule, text);
    EXPECT_EQ(load().shuttleRule, expected);
  }
}

TEST_F(StoredEveningTest, RepairsTheRosterWithTheRuleJustRead) {
  // The rule is stored with the roster, so the load fills shuttleRequired from it: the man gets
  // male 5, the woman female 1.
  store(keys::kShuttleRule, Json{{"male", 5}, {"female", 1}});
  store(keys::kPlayers, Json::array({{{"id", "p1"}, {"name", " 김철수 "}, {"gender", "남"}},
                                     {{"id", "p2"}, {"name", "박지은"}, {"gender", "여"}},
                                     {{"id", "p3"}, {"name", "no gender"}}}));
  // Loading trims the surrounding spaces from names and drops the entry without a gender, so three
  // stored entries become two.
  const auto roster = load().roster;
  ASSERT_EQ(roster.size(), 2u);
  EXPECT_EQ(roster[0].name, "김철수");
  EXPECT_EQ(roster[0].shuttleRequired, 5);
  EXPECT_EQ(roster[1].shuttleRequired, 1);
}

TEST_F(StoredEveningTest, KeepsSavedProfilesUsedWithin180DaysNewestFirst) {
  // A profile is kept while it is no older than kSavedProfileLifetimeMs, so exactly 180 days stays
  // and 181 days goes. Entries are also dropped for gender "M", grade "F", a numeric id, or not
  // being an object. That leaves today, 179 days and exactly 180, newest first.
  store(keys::kSavedProfiles,
        Json::array({
            profileJson("179-days", kNow - 179 * kDay),
            profileJson("181-days", kNow - 181 * kDay),
            profileJson("exactly-180", kNow - kSavedProfileLifetimeMs),
            profileJson("today", kNow),
            profileJson("gender-M", kNow, "M"),
            profileJson("grade-F", kNow, "여", "F"),
            Json{{"id", 5}, {"name", "x"}, {"gender", "남"}, {"grade", "A"}, {"lastUsedAt", kNow}},
            "not an object",
        }));
  const auto profiles = load().savedProfiles;
  std::vector<std::string> ids;
  for (const auto& profile : profiles) ids.push_back(profile.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"today", "179-days", "exactly-180"}));

  // The write that follows the loading stores the list without the expired one.
  ASSERT_TRUE(writeSavedProfiles(store_, profiles));
  // The rewritten text parses as a three-element list, and loading it again gives equal profiles,
  // so the read and the write agree.
  const auto stored = domain::parseJson(store_.get(keys::kSavedProfiles)->str());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 3u);
  EXPECT_EQ(load().savedProfiles, profiles);
}

TEST_F(StoredEveningTest, AnUnreadableRecordDoesNotStopTheOthers) {
  // A valid finished game, so the history list holds one good entry beside one garbage object that
  // loading skips.
  const auto history = domain::CompletedGame{
      "history-1", "m1", "r1", 3, domain::GameType::Mens, {}, {}, kNow - 100, kNow, kNow, {}, {}};
  // Truncated JSON makes the whole roster unreadable, so it comes back empty rather than partly
  // filled.
  store_.set(keys::kPlayers, "[{\"id\": \"p1\", ");
  store_.set(keys::kCourts, "{broken");
  store(keys::kGameHistory, Json::array({domain::toJson(history), Json{{"garbage", true}}}));
  store(keys::kSavedProfiles, Json::array({profileJson("kept", kNow)}));
  // Only string ids survive: the number and null are skipped, keeping p1 and p9 in order.
  store(keys::kRaffleWinners, Json::array({"p1", 3, nullptr, "p9"}));

  const auto evening = load();
  EXPECT_TRUE(evening.roster.empty());
  EXPECT_FALSE(evening.courtSettings);
  EXPECT_EQ(evening.history, std::vector<domain::CompletedGame>{history});
  ASSERT_EQ(evening.savedProfiles.size(), 1u);
  EXPECT_EQ(evening.raffleWinners, (std::vector<std::string>{"p1", "p9"}));

  // A record of the wrong shape is read as empty: an object where a list belongs, or a JSON string
  // instead of a list.
  store(keys::kGameHistory, Json{{"not", "a list"}});
  store(keys::kRaffleWinners, "p1");
  EXPECT_TRUE(load().history.empty());
  EXPECT_TRUE(load().raffleWinners.empty());
}

TEST_F(StoredEveningTest, TheBoardStepsRunInOrderOnlyForAcceptedSettings) {
  // Collects the order in which the injected steps run for each case.
  std::vector<std::string> ran;
  StartupBoardSteps steps;
  // Recovery gets the store through the context and can change it before the later steps run.
  steps.recoverTransaction = [&ran](StartupContext& context) {
    ran.push_back("recover");
    context.store.remove(keys::kBoardTransaction);
  };
  // Decide sees the loaded roster and the clock, and tells settings with a stored session id apart
  // from settings without one.
  steps.decidePreviousEvening = [&ran](StartupContext& context) {
    ran.push_back(context.settingsHadSessionId ? "decide (own session)" : "decide (legacy)");
    EXPECT_EQ(context.roster.size(), 1u);
    EXPECT_EQ(context.now, kNow);
    return StartDecision::Prompt;
  };
  steps.readStoredBoard = [&ran](StartupContext& context) {
    ran.push_back("read board");
    EXPECT_EQ(context.settings.numbers, (std::vector<int>{3, 7}));
    return StoredBoardRead{};
  };
  store(keys::kPlayers, Json::array({{{"id", "p1"}, {"name", "김"}, {"gender", "남"}}}));
  // A pending transaction, so the recovery step has something to clear.
  store_.set(keys::kBoardTransaction, "{}");

  // Settings are accepted only when count equals the number of listed courts: 3 against {3, 7} is
  // refused. A refused or missing record runs no step, keeps the decision at Ready and leaves
  // courtSettings empty.
  const std::vector<std::tuple<std::string, std::optional<Json>, std::vector<std::string>>> cases =
      {
          {"no settings", std::nullopt, {}},
          {"count and numbers disagree", Json{{"count", 3}, {"numbers", {3, 7}}}, {}},
          {"accepted, own session",
           settingsJson(),
           {"recover", "decide (own session)", "read board"}},
          {"accepted, no session id",
           Json{{"count", 2}, {"numbers", {3, 7}}},
           {"recover", "decide (legacy)", "read board"}},
      };
  for (const auto& [name, settings, expected] : cases) {
    SCOPED_TRACE(name);
    ran.clear();
    settings ? void(store(keys::kCourts, *settings)) : store_.remove(keys::kCourts);
    const auto evening = load(steps);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(evening.decision, expected.empty() ? StartDecision::Ready : StartDecision::Prompt);
    EXPECT_EQ(evening.courtSettings.has_value(), !expected.empty());
  }
  // The last case left settings without a session id, so loading gives them a generated id
  // starting with "legacy-session-".
  EXPECT_TRUE(load(steps).courtSettings->sessionId.starts_with("legacy-session-"));
}

TEST_F(StoredEveningTest, EachWriteStoresItsRecordAndEmptyListsRemoveTheirKeys) {
  const auto profile = domain::SavedPlayerProfile{"profile-1",      "최", domain::Gender::Woman,
                                                  domain::Grade::A, kNow, kNow};
  ASSERT_TRUE(writeRoster(store_, {plumora::testing::man("p1")}));
  ASSERT_TRUE(writeShuttleRule(store_, {4, 1}));
  // An empty history is still written as "[]". The empty profile and winner lists further down
  // remove their keys instead.
  ASSERT_TRUE(writeGameHistory(store_, {}));
  ASSERT_TRUE(writeSavedProfiles(store_, {profile}));
  ASSERT_TRUE(writeRaffleWinners(store_, {"p1"}));
  ASSERT_TRUE(writeOperatorView(store_, OperatorView::Operations));
  EXPECT_EQ(store_.get(keys::kAdminView)->str(), "operations");
  // Members appear in alphabetical order in the stored text, female before male.
  EXPECT_EQ(store_.get(keys::kShuttleRule)->str(), R"({"female":1,"male":4})");
  EXPECT_EQ(store_.get(keys::kGameHistory)->str(), "[]");
  EXPECT_EQ(store_.get(keys::kRaffleWinners)->str(), R"(["p1"])");

  const auto evening = load();
  EXPECT_EQ(evening.roster, std::vector<domain::Participant>{plumora::testing::man("p1")});
  EXPECT_EQ(evening.savedProfiles, std::vector<domain::SavedPlayerProfile>{profile});
  EXPECT_EQ(evening.storedView, OperatorView::Operations);

  ASSERT_TRUE(writeSavedProfiles(store_, {}));
  ASSERT_TRUE(writeRaffleWinners(store_, {}));
  EXPECT_FALSE(store_.get(keys::kSavedProfiles));
  EXPECT_FALSE(store_.get(keys::kRaffleWinners));

  // While the store refuses writes, the write returns false and the earlier rule text stays.
  store_.refuseWrites(true);
  EXPECT_FALSE(writeShuttleRule(store_, {1, 1}));
  EXPECT_EQ(store_.get(keys::kShuttleRule)->str(), R"({"female":1,"male":4})");
}

TEST_F(StoredEveningTest, ANewEveningKeepsHistoryProfilesAndTheShuttleRule) {
  // Every evening key and every lasting key gets a value, so the test shows which ones survive.
  for (const auto key :
       {keys::kPlayers, keys::kCourts, keys::kCurrentMatch, keys::kBoardTransaction,
        keys::kGameHistory, keys::kSavedProfiles, keys::kRaffleWinners, keys::kShuttleRule,
        keys::kAdminBackup, keys::kAdminView, keys::kDesktopDisplay}) {
    store_.set(key, "[]");
  }
  // removeEveningKeys clears the evening's own records, and the winners key goes through the
  // empty-list write, which removes it. Only the display choice, history, profiles and shuttle
  // rule remain.
  removeEveningKeys(store_);
  writeRaffleWinners(store_, {});  // a new evening empties the winners
  EXPECT_EQ(testing::keysOf(store_),
            (std::vector<std::string>{
                std::string(keys::kDesktopDisplay), std::string(keys::kGameHistory),
                std::string(keys::kSavedProfiles), std::string(keys::kShuttleRule)}));
}

TEST_F(StoredEveningTest, TheStoredBoardNamesItsQueuesByCourtNumber) {
  domain::MatchBoard board;
  // Two configured courts, each with a free-court entry: court 3 has one queued game and court 7
  // an empty queue.
  board.courtNumbers = {3, 7};
  board.matches = {domain::freeCourt("empty-court-3", 3), domain::freeCourt("empty-court-7", 7)};
  board.queues[3] = {
      plumora::testing::game("g1", 3, {plumora::testing::man("a"), plumora::testing::man("b")},
                             {plumora::testing::man("c"), plumora::testing::man("d")})};
  board.queues[7] = {};
  ASSERT_TRUE(writeStoredBoard(store_, board));
  const auto stored = domain::parseJson(store_.get(keys::kCurrentMatch)->str());
  ASSERT_TRUE(stored);
  std::vector<std::string> members;
  // queues is a JSON object whose members are the court numbers as strings. Court 7's empty queue
  // still gets a member.
  for (const auto& [name, queue] : (*stored)["queues"].items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"3", "7"}));
  // Parsing the stored JSON back gives a board equal to the one written.
  EXPECT_EQ(domain::matchBoardFromJson(*stored), board);

  // Removing the stored board deletes the current-match key.
  removeStoredBoard(store_);
  EXPECT_FALSE(store_.get(keys::kCurrentMatch));
}

}  // namespace
}  // namespace plumora::persistence
