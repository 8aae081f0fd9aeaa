/*
 * Tests the backup records: the session key built from court settings, reading backup envelopes
 * and list answers both whole and head-only, the text SnapshotWriter produces, and reading a
 * snapshot back with its repairs. Helpers build a complete envelope as JSON and a small evening
 * whose parts feed SnapshotWriter. Tests then parse the writer's text and compare it with direct
 * encodings or with a fresh writer's output. The head-reader tests run the same cases as
 * envelopeFromJson, so both readers accept and refuse alike. Each test builds its own writer and
 * random source, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include "domain/json_codec.h"
#include "persistence/backup_envelope.h"
#include "persistence/envelope_head_reader.h"
#include "persistence/operations_snapshot.h"
#include "persistence/snapshot_writer.h"
#include "support/players.h"

namespace plumora::persistence {
namespace {

using domain::Json;

// 2026-01-02 10:00 in Seoul, where the tests run.
constexpr domain::Millis kSecondOfJanuary = 1'767'315'600'000;

// Two courts numbered 1 and 2 in Collect mode; only the session id and start time vary, and these
// are the two values the key tests change.
domain::CourtSettings settingsOfSession(std::string sessionId, domain::Millis startedAt) {
  return {2, {1, 2}, domain::ShuttleMode::Collect, startedAt, std::move(sessionId)};
}

// The key is the local date of startedAt, two hyphens, then a slug of the session id that is
// lowercased with other characters turned into hyphens.
TEST(BackupSessionKey, DateAndSlugOfTheSession) {
  struct Case {
    const char* sessionId;
    std::string key;
  };
  // "Session_1/AB" becomes "session-1-ab", with '_' and '/' each becoming a hyphen. In the second
  // case, four hyphens follow the separator, one for each of the four characters. An empty id
  // drops both the separator and the slug, and an id already in slug form passes unchanged.
  const Case cases[] = {
      {"Session_1/AB", "2026-01-02--session-1-ab"},
      // Nothing survives but the hyphens the other characters turn into.
      {"저녁!!", "2026-01-02------"},
      {"", "2026-01-02"},
      {"session-1767315600000-k3j9x2", "2026-01-02--session-1767315600000-k3j9x2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(backupSessionKey(settingsOfSession(c.sessionId, kSecondOfJanuary)), c.key)
        << c.sessionId;
  }
  // The slug keeps its first 80 characters.
  const std::string longId(100, 'a');
  // A 100-character id of 'a' is cut to 80, so the key is the date prefix plus exactly 80 letters.
  EXPECT_EQ(backupSessionKey(settingsOfSession(longId, kSecondOfJanuary)),
            "2026-01-02--" + std::string(80, 'a'));
  // 23:59 and 00:00 local time fall on two evenings.
  EXPECT_EQ(backupSessionKey(settingsOfSession("s", kSecondOfJanuary + 14 * 3'600'000 - 1)),
            "2026-01-02--s");
  // kSecondOfJanuary is 10:00 local time, so 14 hours later is local midnight. One millisecond
  // before it the date stays, and at exactly 14 h it moves on a day. The expected keys therefore
  // hold only in the time zone the comment above names.
  EXPECT_EQ(backupSessionKey(settingsOfSession("s", kSecondOfJanuary + 14 * 3'600'000)),
            "2026-01-03--s");
}

// A complete envelope: integer id and revision, a text session key and last action, an integer
// createdAt, and a state object of version 1. Tests change one member of a copy to see it refused.
Json sampleEnvelopeJson() {
  return Json{{"id", 4},
              {"sessionKey", "2026-01-02--s"},
              {"revision", 7},
              {"createdAt", kSecondOfJanuary},
              {"lastAction", "운영 상태 자동 저장"},
              {"state", {{"version", 1}, {"players", Json::array()}}}};
}

TEST(BackupEnvelope, ReadsOnlyEnvelopesWithEveryMemberOfItsType) {
  const auto read = envelopeFromJson(sampleEnvelopeJson());
  ASSERT_TRUE(read);
  // The head holds id, session key, revision, creation time and last action; the state's version
  // is read separately into stateVersion.
  EXPECT_EQ(read->head,
            (EnvelopeHead{4, "2026-01-02--s", 7, kSecondOfJanuary, "운영 상태 자동 저장"}));
  EXPECT_EQ(read->stateVersion, 1);

  struct Case {
    const char* what;
    const char* member;
    Json value;
  };
  // Each case gives one member the wrong JSON type or leaves the state without an integer version.
  // A fractional number is refused although it is numeric, and text holding digits is not
  // converted.
  const Case broken[] = {
      {"a revision with a fraction", "revision", 7.5},
      {"a revision as text", "revision", "7"},
      {"an id as text", "id", "4"},
      {"a time as text", "createdAt", "today"},
      {"a key as number", "sessionKey", 3},
      {"no state", "state", nullptr},
      {"a state that is a list", "state", Json::array()},
      {"a state without version", "state", Json{{"players", Json::array()}}},
      {"a version as text", "state", Json{{"version", "1"}}},
  };
  for (const auto& c : broken) {
    Json envelope = sampleEnvelopeJson();
    // Assigning null stores a JSON null rather than erasing the member, so the "no state" case
    // checks a null state.
    envelope[c.member] = c.value;
    EXPECT_FALSE(envelopeFromJson(envelope)) << c.what;
  }
  // A state of another version is read; what it may be used for is the check's.
  Json later = sampleEnvelopeJson();
  // Version 2 is still read: the reader checks only that the version is an integer.
  later["state"]["version"] = 2;
  EXPECT_EQ(envelopeFromJson(later)->stateVersion, 2);
}

TEST(BackupEnvelope, ListAnswersOfTheService) {
  // An empty list is a valid answer, so the result is present but has no newest envelope.
  EXPECT_FALSE(backupListFromText("{\"backups\":[]}")->newest);
  const auto listed =
      backupListFromText(Json{{"backups", {sampleEnvelopeJson(), Json{{"old", true}}}}}.dump());
  ASSERT_TRUE(listed && listed->newest);
  EXPECT_EQ(listed->newest->head.revision, 7);
  // Refused: non-JSON text, a top level that is not an object, "backups" missing or not an array,
  // and a list whose only entry is an incomplete envelope.
  for (const char* answer : {"", "not json", "[]", "{}", "{\"backups\":{}}",
                             "{\"backups\":\"none\"}", "{\"backups\":[{\"id\":1}]}"}) {
    EXPECT_FALSE(backupListFromText(answer)) << answer;
  }
}

TEST(BackupEnvelope, TextsAroundTheSnapshotParseBack) {
  // The session key contains quotes, so the round trip checks that envelopeText escapes it. The
  // state text is embedded as given and parsed back as JSON.
  const EnvelopeHead head{0, "2026-01-02--\"q\"", 3, 99, "운영 상태 자동 저장"};
  const auto read = envelopeFromText(envelopeText(head, R"({"version":1,"savedAt":99})"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->head, head);
  EXPECT_EQ(read->state["savedAt"], 99);
  // publishText builds the body sent to the service: the key, the last action and the state parsed
  // from its text, with no id, revision or createdAt.
  const auto body = Json::parse(publishText("k", "운영 상태 자동 저장", R"({"version":1})"));
  EXPECT_EQ(body, (Json{{"sessionKey", "k"},
                        {"lastAction", "운영 상태 자동 저장"},
                        {"state", {{"version", 1}}}}));
}

TEST(EnvelopeHeadReader, ReadsTheHeadAsTheWholeReadingWouldAndStopsBeforeTheSnapshot) {
  const Json envelope = sampleEnvelopeJson();
  const auto whole = envelopeFromJson(envelope);
  // envelopeHeadFromText works on text and must give the same head and version as the whole parse
  // of the same JSON.
  const auto head = envelopeHeadFromText(envelope.dump());
  ASSERT_TRUE(head);
  EXPECT_EQ(head->head, whole->head);
  EXPECT_EQ(head->stateVersion, 1);
  // The writer puts the version first: the snapshot after it is never looked at.
  const std::string written =
      envelopeText(whole->head, R"({"version":1,"players":[)" + std::string(100, '['));
  EXPECT_EQ(envelopeHeadFromText(written)->head, whole->head);

  // A "backups" member nested under "note" comes first in the text. Only the top-level array
  // counts, and its first entry gives newest.
  const auto listed = backupListHeadFromText(
      Json{{"note", {{"backups", 1}}}, {"backups", {envelope, Json{{"old", true}}}}}.dump());
  ASSERT_TRUE(listed && listed->newest);
  EXPECT_EQ(listed->newest->head, whole->head);
  EXPECT_FALSE(backupListHeadFromText("{\"backups\":[]}")->newest);
}

TEST(EnvelopeHeadReader, RefusesWhatTheWholeReadingRefuses) {
  // Refused in turn: empty text, an array, cut-off JSON, a fractional revision, a state without a
  // version, and an envelope missing lastAction.
  for (const std::string& text : {std::string(""), std::string("[]"), std::string("{\"id\":1"),
                                  [] {
                                    Json e = sampleEnvelopeJson();
                                    e["revision"] = 7.5;
                                    return e.dump();
                                  }(),
                                  [] {
                                    Json e = sampleEnvelopeJson();
                                    e["state"] = Json{{"players", Json::array()}};
                                    return e.dump();
                                  }(),
                                  [] {
                                    Json e = sampleEnvelopeJson();
                                    e.erase("lastAction");
                                    return e.dump();
                                  }()}) {
    EXPECT_FALSE(envelopeHeadFromText(text)) << text;
  }
  // Every list answer the whole reader refuses is refused here too, plus a non-object entry, a
  // list under another name and an unterminated array.
  for (const char* answer : {"", "not json", "[]", "{}", "{\"backups\":{}}",
                             "{\"backups\":\"none\"}", "{\"backups\":[{\"id\":1}]}",
                             "{\"backups\":[1]}", "{\"other\":[{\"id\":1}]}", "{\"backups\": ["}) {
    EXPECT_FALSE(backupListHeadFromText(answer)) << answer;
  }
}

// ---- the snapshot ----

struct SnapshotEvening {
  std::vector<domain::Participant> players;
  std::optional<domain::CourtSettings> settings;
  std::optional<std::vector<domain::CourtMatch>> matches;
  domain::CourtQueues queues;
  std::vector<domain::CompletedGame> history;
  // History entries the reader could not decode, each with its index, carried so they can be
  // written back in place.
  std::vector<UnreadableHistoryEntry> unreadable;
  // Written as lockedCourtNumbers, and playerPins as lockedPlayerIds, as the first writer test
  // checks.
  std::vector<int> courtPins;
  std::vector<std::string> playerPins;

  // The brace list fills SnapshotParts in its member order with savedAt first, so this order has
  // to follow that of SnapshotParts.
  SnapshotParts parts(domain::Millis savedAt) const {
    return {savedAt, players,    settings,  matches,   queues,
            history, unreadable, courtPins, playerPins};
  }
};

// A finished game numbered n. m1 carries shuttle figures, play runs from 10+n to 20+n, and scoreA
// is 21, which the writer must leave out.
domain::CompletedGame playedForSnapshot(int n) {
  domain::CompletedGame game;
  game.id = "history-" + std::to_string(n);
  game.matchId = "match-" + std::to_string(n);
  game.courtNumber = 1;
  game.gameType = domain::GameType::Mens;
  game.teamA = {testing::contributing(testing::man("m1"), 3, 2, domain::ShuttleStatus::Pending),
                testing::man("m2")};
  game.teamB = {testing::man("m3"), testing::man("m4")};
  game.startedAt = 10 + n;
  game.completedAt = game.endedAt = 20 + n;
  game.scoreA = 21;
  return game;
}

// Four men; session-a settings; g1 playing on court 1 with court 2 free; one game waiting on court
// 2; two finished games; court 1 and player m2 pinned.
SnapshotEvening smallSnapshotEvening() {
  SnapshotEvening evening;
  evening.players = {
      testing::contributing(testing::man("m1"), 3, 2, domain::ShuttleStatus::Pending),
      testing::man("m2"), testing::man("m3"), testing::man("m4")};
  evening.settings = settingsOfSession("session-a", kSecondOfJanuary);
  evening.matches = std::vector{testing::game("g1", 1, {evening.players[0], evening.players[1]},
                                              {evening.players[2], evening.players[3]}),
                                domain::freeCourt("empty-court-2", 2)};
  evening.queues[2] = {testing::game("q1", 2, {evening.players[0], evening.players[2]},
                                     {evening.players[1], evening.players[3]})};
  evening.history = {playedForSnapshot(1), playedForSnapshot(2)};
  evening.courtPins = {1};
  evening.playerPins = {"m2"};
  return evening;
}

// In these tests historyUnchanged is the count of leading history entries unchanged since the
// writer's last update: 2 after appending a third game to two, 1 after cutting to one. nullopt is
// used for a first write.
std::string snapshotTextOf(SnapshotWriter& writer, const SnapshotParts& parts,
                           std::optional<std::size_t> historyUnchanged) {
  writer.update(parts, historyUnchanged);
  return writer.text();
}

std::string freshSnapshotText(const SnapshotParts& parts) {
  SnapshotWriter writer;
  return snapshotTextOf(writer, parts, std::nullopt);
}

TEST(SnapshotWriter, KeepsTheShortFormsAndNoShuttleFieldsOrScores) {
  const SnapshotEvening evening = smallSnapshotEvening();
  SnapshotWriter writer;
  const Json state = Json::parse(snapshotTextOf(writer, evening.parts(555), std::nullopt));
  EXPECT_EQ(state["version"], 1);
  EXPECT_EQ(state["savedAt"], 555);
  // Players, both teams of playing and waiting games, and finished games all use this short form,
  // without shuttleSubmitted.
  const Json shortPlayer = domain::playerRefSummaryToJson(evening.players[0]);
  EXPECT_EQ(state["players"][0], shortPlayer);
  EXPECT_FALSE(state["players"][0].contains("shuttleSubmitted"));
  EXPECT_EQ(state["matches"][0]["teamA"][0], shortPlayer);
  // The free court is written with status "waiting".
  EXPECT_EQ(state["matches"][1]["status"], "waiting");
  EXPECT_EQ(state["courtQueues"]["2"][0]["teamA"][0], shortPlayer);
  EXPECT_EQ(state["completedGames"][0]["teamA"][0], shortPlayer);
  EXPECT_FALSE(state["completedGames"][0].contains("scoreA"));
  EXPECT_EQ(state["courtSettings"], domain::toJson(*evening.settings));
  EXPECT_EQ(state["lockedCourtNumbers"], Json::array({1}));
  EXPECT_EQ(state["lockedPlayerIds"], Json::array({"m2"}));

  // A default evening has no settings and no matches, and both are written as JSON null, while an
  // empty history is written as an empty array.
  SnapshotEvening empty;
  const Json none = Json::parse(freshSnapshotText(empty.parts(1)));
  EXPECT_TRUE(none["courtSettings"].is_null());
  EXPECT_TRUE(none["matches"].is_null());
  EXPECT_EQ(none["completedGames"], Json::array());
}

// After growing (2 kept, 1 added) and then shrinking (1 kept), the reused text must equal what a
// fresh writer gives for the same parts.
TEST(SnapshotWriter, AHistoryThatGrowsOrShrinksAtItsEndWritesWhatAWholeWriteWould) {
  SnapshotEvening evening = smallSnapshotEvening();
  SnapshotWriter growing;
  snapshotTextOf(growing, evening.parts(1), std::nullopt);
  evening.history.push_back(playedForSnapshot(3));
  EXPECT_EQ(snapshotTextOf(growing, evening.parts(2), 2), freshSnapshotText(evening.parts(2)));
  evening.history.resize(1);
  EXPECT_EQ(snapshotTextOf(growing, evening.parts(3), 1), freshSnapshotText(evening.parts(3)));
}

TEST(SnapshotWriter, UnreadableHistoryEntriesTravelInTheSnapshotAndComeBackInPlace) {
  SnapshotEvening evening = smallSnapshotEvening();
  const Json strange{{"id", "from-a-later-program"}, {"court", "A"}};
  // The entry sits at index 1, so the written history places it between the two games: three
  // entries, with the unreadable one second.
  evening.unreadable = {{1, strange}};
  const Json state = Json::parse(freshSnapshotText(evening.parts(1)));
  ASSERT_EQ(state["completedGames"].size(), 3u);
  EXPECT_EQ(state["completedGames"][1], strange);

  platform::Mulberry32 random(1);
  // Reading back yields the two games and returns the unreadable entry with its index, ready for
  // the next write.
  const auto read = snapshotFromJson(state, 1, random);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->completedGames.size(), 2u);
  EXPECT_EQ(read->unreadableHistory, evening.unreadable);
}

TEST(OperationsSnapshot, ReadsWithTheRepairRulesOfTheStoredEvening) {
  Json state = Json::parse(freshSnapshotText(smallSnapshotEvening().parts(1)));
  // Reading trims the padded name, turns the unknown grade into E and turns the unknown status
  // into Available.
  state["players"].push_back({{"id", "x1"},
                              {"name", "  김하늘  "},
                              {"gender", "여"},
                              {"grade", "Z"},
                              {"status", "asleep"}});
  // A blank name drops this player, so six written players read back as five.
  state["players"].push_back({{"id", "x2"}, {"name", "   "}, {"gender", "여"}});
  // A waiting entry that is no game is dropped, leaving the one real game on court 2.
  state["courtQueues"]["2"].push_back("not a game");
  platform::Mulberry32 random(1);
  const auto read = snapshotFromJson(state, 1, random);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->boardReadable);
  ASSERT_EQ(read->players.size(), 5u);
  EXPECT_EQ(read->players[4].name, "김하늘");
  EXPECT_EQ(read->players[4].grade, domain::Grade::E);
  EXPECT_EQ(read->players[4].status, domain::ParticipantStatus::Available);
  EXPECT_EQ(read->courtQueues.at(2).size(), 1u);
  EXPECT_TRUE(read->settingsHadSessionId);
  EXPECT_EQ(figuresOf(*read), (SnapshotFigures{5, 1, 1, 2}));

  // What the board needs but cannot be read keeps the snapshot from standing.
  for (const auto& [member, value] : std::vector<std::pair<std::string, Json>>{
           {"matches", Json{{"court", 1}}},
           {"matches", Json::array({Json{{"status", "floating"}}})},
           {"courtSettings", Json{{"count", 0}}}}) {
    Json broken = state;
    broken[member] = value;
    // A broken board member does not reject the snapshot; it only clears boardReadable. The cases
    // are matches as an object, a match with an unknown status, and settings with a count of 0.
    EXPECT_FALSE(snapshotFromJson(broken, 1, random)->boardReadable) << member;
  }
  // A state without a version, or one that is not an object, is not read at all.
  EXPECT_FALSE(snapshotFromJson(Json{{"players", Json::array()}}, 1, random));
  EXPECT_FALSE(snapshotFromJson(Json::array(), 1, random));
}

}  // namespace
}  // namespace plumora::persistence
