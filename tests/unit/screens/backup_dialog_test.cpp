/*
 * Tests the backup status chip and the recovery dialog of the console. BackupDialogTest builds a
 * backup snapshot with three people, games on courts 5 and 6 and one completed game. The tests
 * store an evening, open the console and offer this backup, then check the rendered regions, what
 * clicks and keys do, and the session and store afterwards.
 */
#include "app/operations_backup.h"
#include "console_fixture.h"
#include "persistence/operations_snapshot.h"
#include "screens/frame/frame_view.h"

namespace plumora::screens {
namespace {

using domain::Json;
using testing::ConsoleHarness;
using testing::contains;
namespace keys = persistence::keys;

class BackupDialogTest : public ::testing::Test, public ConsoleHarness {
 protected:
  // A backup of this evening on courts 5 and 6 with three people, one game called and
  // two waiting, and one completed game.
  Json backupState() {
    // Four people in, then the fourth is dropped from the player list, so the dialog shows 3
    // participants.
    const auto people = plumora::testing::menAndWomen(2, 2);
    Json players = Json::array();
    for (const auto& p : people) players.push_back(domain::playerRefSummaryToJson(p));
    players.erase(3);
    // Has no end time, so it is the one game counted as current; its copy g6 below has ended and
    // is not counted.
    const auto called =
        plumora::testing::game("g5", 5, {people[0], people[2]}, {people[1], people[3]});
    auto done = called;
    done.id = "g6";
    done.courtNumber = 6;
    done.startedAt = kNow - 600'000;
    done.endedAt = kNow - 60'000;
    // One waiting game on each court's queue gives the 2 waiting games the dialog shows.
    const auto waiting =
        plumora::testing::game("q5", 5, {people[0], people[2]}, {people[1], people[3]});
    auto later = waiting;
    later.id = "q6";
    later.courtNumber = 6;
    // The one completed game shown in the dialog.
    domain::CompletedGame played{"history-1",
                                 "g0",
                                 "r",
                                 5,
                                 domain::GameType::Mixed,
                                 {people[0], people[2]},
                                 {people[1], people[3]},
                                 kNow - 900'000,
                                 kNow - 800'000,
                                 kNow - 800'000,
                                 {},
                                 {}};
    // Two courts numbered 5 and 6; restoring puts count 2 and the range 5 to 6 into the setup
    // form.
    const domain::CourtSettings courts{
        2, {5, 6}, domain::ShuttleMode::Collect, kNow - 3'600'000, "session-1700-abcdefghijk"};
    return Json{{"version", 1},
                {"savedAt", kNow},
                {"players", players},
                {"courtSettings", domain::toJson(courts)},
                {"matches", Json::array({persistence::snapshotGameJson(called),
                                         persistence::snapshotGameJson(done)})},
                {"courtQueues",
                 {{"5", Json::array({persistence::snapshotGameJson(waiting)})},
                  {"6", Json::array({persistence::snapshotGameJson(later)})}}},
                {"completedGames", Json::array({persistence::snapshotCompletedGameJson(played)})},
                {"lockedCourtNumbers", Json::array()},
                {"lockedPlayerIds", Json::array()}};
  }
};

TEST(BackupChip, TextAndClassOfEachState) {
  struct Case {
    app::BackupState state;
    const char* className;
    const char* text;
  };
  // Each state maps to a CSS class and a text, and only OfflineSaved shows the revision passed in,
  // 12.
  const Case cases[] = {
      {app::BackupState::Checking, "checking", "운영 백업 확인 중"},
      {app::BackupState::Saving, "saving", "운영 상태 백업 중"},
      {app::BackupState::OfflineSaved, "offline-saved", "맥 파일 자동백업 · REV 12"},
      {app::BackupState::LocalOnly, "local-only", "앱 저장만 · 백업 준비 중"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(presentBackupChip(c.state, 12), (Json{{"state", c.className}, {"text", c.text}}));
  }
}

TEST_F(BackupDialogTest, TheChipSitsInTheSidebarFooter) {
  storeEvening({1});
  open();
  // The chip starts in the checking state until the backup service answers.
  const auto chip = find("sidebar-backup", "class", "admin-backup-status checking");
  EXPECT_EQ(chip.tag, "p");
  EXPECT_TRUE(contains(region("sidebar-backup"), "운영 백업 확인 중"));
  // An empty backup list moves the chip to the app-save-only state.
  backup.answer("GET", 200, "{\"backups\":[]}");
  EXPECT_TRUE(contains(region("sidebar-backup"), "앱 저장만 · 백업 준비 중"));
}

TEST_F(BackupDialogTest, TheDialogShowsTheBackupsFiguresAndOnlyItsButtonsCloseIt) {
  storeEvening({1});
  open();
  EXPECT_FALSE(contains(region("console-backup"), "backup-recovery-dialog"));
  // Offers revision 12, saved one second before kNow.
  offerBackup(backupState(), 12, kNow - 1'000);
  const std::string dialog = region("console-backup");
  EXPECT_TRUE(contains(dialog, "ADMIN AUTO BACKUP · REV 12"));
  EXPECT_TRUE(contains(dialog, "19:04:59에 저장된 코트 운영 상태를 발견했습니다."));
  EXPECT_TRUE(contains(dialog, "<dt>오늘 참가자</dt><dd><strong>3</strong>명</dd>"));
  EXPECT_TRUE(contains(dialog, "<dt>현재 경기</dt><dd><strong>1</strong>코트</dd>"));
  EXPECT_TRUE(contains(dialog, "<dt>대기게임</dt><dd><strong>2</strong>개</dd>"));
  EXPECT_TRUE(contains(dialog, "<dt>완료 경기</dt><dd><strong>1</strong>게임</dd>"));
  EXPECT_EQ(
      find("console-backup", "class", "dialog backup-recovery-dialog").attr("aria-labelledby"),
      "backup-recovery-title");
  // Escape must not dismiss the dialog; only its buttons close it.
  act("escape");
  EXPECT_TRUE(contains(region("console-backup"), "backup-recovery-dialog"));

  // Keeping the current state closes the dialog, moves the chip to saving and leaves the empty
  // roster as it was.
  ASSERT_TRUE(click("console-backup", "keep-current-state"));
  EXPECT_FALSE(contains(region("console-backup"), "backup-recovery-dialog"));
  EXPECT_TRUE(contains(region("sidebar-backup"), "운영 상태 백업 중"));
  EXPECT_TRUE(session().state().roster.empty());
}

TEST_F(BackupDialogTest, RestoringOverTheWizardClosesItAndFillsItsFormWithTheBackupsCourts) {
  storeEvening({1});
  open();
  act("edit-court-setup");
  ASSERT_TRUE(session().setupOpen());
  // Offered while the setup wizard is open, with the dialog drawn over it.
  offerBackup(backupState(), 12, kNow);
  // Over the wizard as over the frame.
  EXPECT_TRUE(contains(region("console-backup"), "더 최근의 운영 백업이 있어요"));
  EXPECT_TRUE(contains(region("setup-card"), "몇 개인가요?"));

  // Restoring closes both the dialog and the wizard, then loads the backup's courts and three
  // people.
  ASSERT_TRUE(click("console-backup", "restore-backup"));
  EXPECT_FALSE(contains(region("console-backup"), "backup-recovery-dialog"));
  EXPECT_FALSE(session().setupOpen());
  EXPECT_EQ(setup().ui().count, 2);
  EXPECT_EQ(setup().ui().rangeStart, 5);
  EXPECT_EQ(setup().ui().rangeEnd, 6);
  EXPECT_FALSE(setup().ui().editMode);
  EXPECT_EQ(session().state().courtSettings->numbers, (std::vector<int>{5, 6}));
  EXPECT_EQ(session().state().roster.size(), 3u);
  // The restored settings are stored, so the participant board and the next start read
  // the courts the stored board was written with.
  const auto stored = store.get(keys::kCourts);
  ASSERT_TRUE(stored);
  EXPECT_EQ(Json::parse(stored->str())["numbers"], Json::array({5, 6}));
  EXPECT_TRUE(contains(region("sidebar-backup"), "맥 파일 자동백업 · REV 12"));
}

}  // namespace
}  // namespace plumora::screens
