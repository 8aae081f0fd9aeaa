/*
 * Tests restoreEvening, which combines a read snapshot with the running roster, settings and
 * shuttle rule into either a RestoredEvening or a RestoreRefusal. RestoreTest builds each snapshot
 * the way the program would, by writing SnapshotWriter text and reading it with snapshotFromJson,
 * with no pins and no unreadable history. Tests set roster_ or settings_ before calling restore.
 * Both steps draw from the same random_, seeded with 5.
 */
#include "persistence/backup_restore.h"

#include <gtest/gtest.h>

#include "domain/board_rules.h"
#include "domain/json_codec.h"
#include "persistence/snapshot_writer.h"
#include "support/players.h"

namespace plumora::persistence {
namespace {

using domain::Json;
using domain::ShuttleStatus;
using testing::contributing;
using testing::man;
using testing::woman;

constexpr domain::Millis kRestoreNow = 1'767'315'600'000;

class RestoreTest : public ::testing::Test {
 protected:
  // The court count is the number of court numbers given, in Collect mode, starting at
  // kRestoreNow.
  domain::CourtSettings settings(std::vector<int> numbers, std::string sessionId = "session-b") {
    return {static_cast<int>(numbers.size()), numbers, domain::ShuttleMode::Collect, kRestoreNow,
            std::move(sessionId)};
  }

  // The snapshot the program would have sent of this evening.
  OperationsSnapshot snapshotOf(const std::vector<domain::Participant>& players,
                                const std::optional<domain::CourtSettings>& courtSettings,
                                const std::optional<std::vector<domain::CourtMatch>>& matches,
                                const domain::CourtQueues& queues = {},
                                const std::vector<domain::CompletedGame>& history = {}) {
    const std::vector<UnreadableHistoryEntry> unreadable;
    const std::vector<int> courtPins;
    const std::vector<std::string> playerPins;
    SnapshotWriter writer;
    writer.update({kRestoreNow, players, courtSettings, matches, queues, history, unreadable,
                   courtPins, playerPins},
                  std::nullopt);
    const std::string text = writer.text();
    // The dereference relies on the written text always reading back.
    return *snapshotFromJson(Json::parse(text), kRestoreNow, random_);
  }

  std::variant<RestoredEvening, RestoreRefusal> restore(const OperationsSnapshot& snapshot) {
    // Restores against the fixture's running roster, settings and rule.
    return restoreEvening(snapshot, {roster_, settings_, rule_}, kRestoreNow, random_);
  }

  std::vector<domain::Participant> roster_;
  // The running evening is courts 1 and 2 of session-a unless a test changes it.
  std::optional<domain::CourtSettings> settings_ = settings({1, 2}, "session-a");
  // Under this rule a newcomer on a Collect evening owes 2, as the first test checks.
  domain::ShuttleRule rule_{3, 2};
  platform::Mulberry32 random_{5};
};

TEST_F(RestoreTest, ARosterPlayerKeepsWhatTheyHandedInAndNewcomersOweTheRulesCount) {
  roster_ = {contributing(man("m1"), 3, 2, ShuttleStatus::Pending)};
  domain::Participant renamed = man("m1", domain::Grade::A);
  renamed.name = "새 이름";
  renamed.status = domain::ParticipantStatus::Resting;
  const auto snapshot = snapshotOf({renamed, woman("w1")}, settings({1, 2}), std::nullopt);
  // m1 is on the running roster, so it takes the snapshot's name, grade and status but keeps the
  // roster's shuttle figures: 3 required, 2 submitted, Pending.
  const auto restored = std::get<RestoredEvening>(restore(snapshot));

  ASSERT_EQ(restored.roster.size(), 2u);
  const auto& kept = restored.roster[0];
  EXPECT_EQ(kept.name, "새 이름");
  EXPECT_EQ(kept.grade, domain::Grade::A);
  EXPECT_EQ(kept.status, domain::ParticipantStatus::Resting);
  EXPECT_EQ(kept.shuttleSubmitted, 2);
  EXPECT_EQ(kept.shuttleRequired, 3);
  EXPECT_EQ(kept.shuttleStatus, ShuttleStatus::Pending);
  const auto& newcomer = restored.roster[1];
  EXPECT_EQ(newcomer.shuttleRequired, 2);
  EXPECT_EQ(newcomer.shuttleSubmitted, 0);
  EXPECT_EQ(newcomer.shuttleStatus, ShuttleStatus::Pending);
  // A snapshot without matches restores without matches.
  EXPECT_FALSE(restored.matches);
  EXPECT_TRUE(restored.settingsRestored);
  EXPECT_EQ(restored.courtSettings, settings({1, 2}));
}

// In Personal mode a newcomer owes 0 and is Exempt.
TEST_F(RestoreTest, APersonalEveningAsksNoShuttlecocksOfNewcomers) {
  auto personal = settings({1});
  personal.shuttleMode = domain::ShuttleMode::Personal;
  const auto restored =
      std::get<RestoredEvening>(restore(snapshotOf({man("m9")}, personal, std::nullopt)));
  EXPECT_EQ(restored.roster[0].shuttleRequired, 0);
  EXPECT_EQ(restored.roster[0].shuttleStatus, ShuttleStatus::Exempt);
}

TEST_F(RestoreTest, GamesHoldTheRestoredRosterEntriesAndScoresAreNull) {
  roster_ = {contributing(man("m1"), 3, 3, ShuttleStatus::Confirmed)};
  const auto players = testing::menAndWomen(4, 0);
  domain::CompletedGame played;
  played.id = "history-1";
  played.matchId = "g0";
  played.courtNumber = 1;
  played.gameType = domain::GameType::Mens;
  played.teamA = {players[0], players[1]};
  played.teamB = {players[2], players[3]};
  played.endedAt = played.completedAt = kRestoreNow - 1000;
  played.scoreA = 21;
  played.scoreB = 19;
  // m4 is in the game but no longer on the snapshot's roster.
  const std::vector<domain::Participant> snapshotRoster(players.begin(), players.begin() + 3);
  auto snapshot = snapshotOf(
      snapshotRoster, settings({1, 2}),
      std::vector{testing::game("g1", 1, {players[0], players[1]}, {players[2], players[3]}),
                  domain::freeCourt("empty-court-2", 2)},
      {}, {played});
  snapshot.completedGames[0].scoreA = 21;  // a later program's score
  const auto restored = std::get<RestoredEvening>(restore(snapshot));

  ASSERT_TRUE(restored.matches);
  const auto& game = (*restored.matches)[0];
  // Players in games are replaced by the restored roster entries, so m1 shows 3 submitted. m4
  // appears only in a game and gets a required count of 3.
  EXPECT_EQ(game.teamA[0], restored.roster[0]);
  EXPECT_EQ(game.teamA[0].shuttleSubmitted, 3);
  EXPECT_EQ(game.teamB[1].id, "m4");
  EXPECT_EQ(game.teamB[1].shuttleRequired, 3);
  ASSERT_EQ(restored.completedGames.size(), 1u);
  // Both scores are cleared, even the one set on the read snapshot.
  EXPECT_FALSE(restored.completedGames[0].scoreA);
  EXPECT_FALSE(restored.completedGames[0].scoreB);
  EXPECT_EQ(restored.completedGames[0].teamA[0], restored.roster[0]);
}

TEST_F(RestoreTest, ABoardThatCannotStandRefusesTheRestore) {
  const auto players = testing::menAndWomen(6, 0);
  const auto onTwoCourts = snapshotOf(
      players, settings({1, 2}),
      std::vector{testing::game("g1", 1, {players[0], players[1]}, {players[2], players[3]}),
                  testing::game("g2", 2, {players[0], players[4]}, {players[5], players[2]})});
  // The same player in games on courts 1 and 2 refuses the restore, with a message naming both
  // courts.
  const auto refused = std::get<RestoreRefusal>(restore(onTwoCourts));
  EXPECT_EQ(refused.message, "한 참가자가 1, 2번 코트에 동시에 배정되어 있어요.");

  // One court's game for two configured courts.
  const auto short1 = snapshotOf(
      players, settings({1, 2}),
      std::vector{testing::game("g1", 1, {players[0], players[1]}, {players[2], players[3]})});
  // The matches must fit the configured courts; one game for two courts is refused.
  EXPECT_EQ(std::get<RestoreRefusal>(restore(short1)).message,
            "백업의 경기판 정보를 현재 코트 설정에 맞게 읽지 못했어요.");

  OperationsSnapshot unreadable = snapshotOf(players, settings({1}), std::nullopt);
  // A snapshot flagged with an unreadable board is refused even when it has no matches.
  unreadable.boardReadable = false;
  EXPECT_TRUE(std::holds_alternative<RestoreRefusal>(restore(unreadable)));
}

TEST_F(RestoreTest, BrokenWaitingGamesAreDroppedAsAtStart) {
  const auto players = testing::menAndWomen(4, 0);
  auto repeated = testing::game("q2", 1, {players[0], players[0]}, {players[2], players[3]});
  // q2 repeats a player and court 9 is not configured, so both are dropped and only q1 on court 1
  // remains.
  const auto snapshot = snapshotOf(
      players, settings({1}), std::vector{domain::freeCourt("empty-court-1", 1)},
      {{1, {testing::game("q1", 1, {players[0], players[1]}, {players[2], players[3]}), repeated}},
       {9, {testing::game("q9", 9, {players[0], players[1]}, {players[2], players[3]})}}});
  const auto restored = std::get<RestoredEvening>(restore(snapshot));
  ASSERT_EQ(restored.queues.size(), 1u);
  ASSERT_EQ(restored.queues.at(1).size(), 1u);
  EXPECT_EQ(restored.queues.at(1)[0].id, "q1");
}

TEST_F(RestoreTest, ASnapshotWithoutSettingsComesBackOntoTheRunningCourts) {
  const auto restored =
      std::get<RestoredEvening>(restore(snapshotOf({man("m1")}, std::nullopt, std::nullopt)));
  // With no settings in the snapshot, the running settings stay and settingsRestored is false.
  EXPECT_FALSE(restored.settingsRestored);
  EXPECT_EQ(restored.courtSettings, *settings_);
  EXPECT_EQ(restored.roster.size(), 1u);
}

TEST_F(RestoreTest, SettingsWithoutTheirOwnSessionTakeTheRunningOne) {
  // An empty session id counts as none, so restore keeps the running session-a.
  const auto snapshot = snapshotOf({}, settings({3}, ""), std::nullopt);
  ASSERT_FALSE(snapshot.settingsHadSessionId);
  EXPECT_EQ(std::get<RestoredEvening>(restore(snapshot)).courtSettings.sessionId, "session-a");
}

}  // namespace
}  // namespace plumora::persistence
