/*
 * Tests the board upkeep that runs after an operator command. The upkeep starts a free court's
 * next waiting game, yields to an operator change made between working out a pass and applying it,
 * waits while a registered pause reports true, and stands a fresh automatic game in for a blocked
 * direct first game. Each test lays out a board with putBoard, then runs virtual time with
 * scheduler_.advance(0) or settle() so that the posted pass runs. The final table checks
 * upkeepNotice on its own, without a session.
 */
#include "app/board_upkeep.h"

#include "app/queue_commands.h"
#include "app/roster_commands.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using board::UpkeepPass;
using board::UpkeepStart;
using board::UpkeepStartKind;
using domain::CourtMatch;
using domain::CourtPhase;

class BoardUpkeepTest : public MatchingTest {
 protected:
  // Yields nullopt when no board is stored, and also when matchBoardFromJson yields nothing for
  // the stored JSON.
  std::optional<domain::MatchBoard> storedBoard() const {
    const auto json = stored(keys::kCurrentMatch);
    return json ? domain::matchBoardFromJson(*json) : std::nullopt;
  }
};

TEST_F(BoardUpkeepTest, AFreeCourtStartsItsNextGameByItselfWithoutAnUndoPoint) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  putBoard({domain::freeCourt("e1", 1), readyGame("g2", 2, {"m1", "m2"}, {"m3", "m4"})},
           {{1,
             {readyGame("w1", 1, {"m5", "m6"}, {"m7", "m8"}),
              readyGame("w2", 1, {"m9", "m10"}, {"m11", "m12"})}}});
  EXPECT_EQ(current()[0].id, "e1") << "the upkeep applies after the command, not inside it";

  // A zero advance runs the pass that the command posted.
  scheduler_.advance(0);
  EXPECT_EQ(current()[0].id, "w1");
  EXPECT_EQ(domain::courtPhase(current()[0]), CourtPhase::Playing);
  EXPECT_EQ(current()[0].startedAt, kNow);
  EXPECT_EQ(queueOf(1).size(), 1u);
  EXPECT_EQ(current()[1].id, "g2") << "a READY court waits for its start";
  EXPECT_EQ(session.actionNotice(), "1번 코트의 다음 대기게임을 자동으로 시작했어요.");
  // An automatic start leaves no undo point, and the session clock stays at kNow.
  EXPECT_FALSE(session.undoPoint());
  EXPECT_EQ(session.clock(), kNow);
  const auto board = storedBoard();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->matches[0].id, "w1") << "stored through the persistence check";
  expectSoundBoard();
}

TEST_F(BoardUpkeepTest, AnOperatorChangeBetweenThePassAndItsApplyWins) {
  OperatorSession& session = startMatching({1}, 12, 0);
  putBoard({domain::freeCourt("e1", 1)}, {{1,
                                           {readyGame("w1", 1, {"m1", "m2"}, {"m3", "m4"}),
                                            readyGame("w2", 1, {"m5", "m6"}, {"m7", "m8"})}}});
  // Runs after the pass was worked out and before it is applied.
  scheduler_.after(0, [&] { session.waitingGames().deleteWaitingGame(1, 0); });
  scheduler_.advance(0);

  // Deleting index 0 removes w1. The new pass then starts w2, which empties the queue, and the
  // only undo point is the one for the deletion.
  EXPECT_EQ(current()[0].id, "w2") << "the pass made for w1 was dropped; a new one ran";
  EXPECT_TRUE(queueOf(1).empty());
  ASSERT_TRUE(session.undoPoint());
  EXPECT_EQ(session.undoPoint()->label, "대기게임 삭제");
  expectSoundBoard();
}

TEST_F(BoardUpkeepTest, WaitsWhileADialogThatPausesItIsOpen) {
  OperatorSession& session = startMatching({1}, 8, 0);
  bool editorOpen = true;
  // The pause is read on each pass, so the upkeep holds off for as long as the predicate returns
  // true.
  session.upkeep().addPause([&] { return editorOpen; });
  putBoard({domain::freeCourt("e1", 1)}, {{1, {readyGame("w1", 1, {"m1", "m2"}, {"m3", "m4"})}}});
  settle();
  EXPECT_EQ(current()[0].id, "e1");

  editorOpen = false;
  // Clearing the flag does not by itself schedule a pass; a command is needed to make one run.
  session.closeAlert();  // any command after the dialog closed
  settle();
  EXPECT_EQ(current()[0].id, "w1");
}

TEST_F(BoardUpkeepTest, AFreshAutomaticGameStandsInForABlockedDirectFirstGame) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  // m1 is already playing on court 2, so this direct game cannot start on court 1.
  auto direct = readyGame("d1", 1, {"m1", "m5"}, {"m6", "m7"});
  direct.origin = domain::MatchOrigin::Manual;
  putBoard({domain::freeCourt("e1", 1), started(readyGame("g2", 2, {"m1", "m2"}, {"m3", "m4"}))},
           {{1, {direct}}});
  settle();

  const CourtMatch& fresh = current()[0];
  EXPECT_EQ(domain::courtPhase(fresh), CourtPhase::Playing);
  EXPECT_EQ(fresh.origin, domain::MatchOrigin::Automatic);
  EXPECT_EQ(fresh.bypassForMatchId, "d1");
  for (const auto& id : domain::playerIdsOf(fresh)) {
    // substr(1) drops the leading "m". m1 to m4 are on court 2 and m1, m5, m6 and m7 are held by
    // the direct game, so the fresh game must use m8 or a later player.
    EXPECT_GE(std::stoi(id.substr(1)), 8) << id << " is busy or reserved";
  }
  ASSERT_EQ(queueOf(1).size(), 1u);
  EXPECT_EQ(queueOf(1).front().id, "d1") << "the direct game stays first";
  EXPECT_EQ(session.actionNotice(),
            "1번 코트 직접 대진은 첫 순번에 유지하고 준비된 자동게임을 임시로 시작했어요.");
  expectSoundBoard();
}

TEST_F(BoardUpkeepTest, ARestingReadyPlayerFreesTheCourtAndItsNextGameStartsByItself) {
  OperatorSession& session = startMatching({1}, 8, 0);
  putBoard({readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})},
           {{1, {readyGame("w1", 1, {"m5", "m6"}, {"m7", "m8"})}}});
  settle();

  // Resting a player frees the court at once, but the next game only starts on the following
  // upkeep pass.
  changeStatus(session, "m2", domain::ParticipantStatus::Resting);
  EXPECT_EQ(domain::courtPhase(current()[0]), CourtPhase::Wait) << "freed at once";
  EXPECT_EQ(current()[0].id, "g1") << "the free court keeps its record";
  settle();
  EXPECT_EQ(current()[0].id, "w1");
  EXPECT_EQ(domain::courtPhase(current()[0]), CourtPhase::Playing);
  EXPECT_EQ(session.actionNotice(), "1번 코트의 다음 대기게임을 자동으로 시작했어요.");
}

TEST_F(BoardUpkeepTest, RemovingAPlayerFreesEvenAGameInPlayWithoutARecord) {
  OperatorSession& session = startMatching({1, 2}, 16, 0);
  // A game with endedAt and awaitingNextPromotion set stands for a DONE court.
  CourtMatch done = started(readyGame("g2", 2, {"m5", "m6"}, {"m7", "m8"}));
  done.endedAt = kNow - 1000;
  done.awaitingNextPromotion = true;
  putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})), done},
           {{1, {readyGame("w1", 1, {"m9", "m10"}, {"m11", "m12"})}},
            {2, {readyGame("w2", 2, {"m13", "m14"}, {"m15", "m16"})}}});
  settle();

  removeParticipant(session, "m1");
  removeParticipant(session, "m5");
  settle();
  EXPECT_TRUE(session.state().completedGames.empty()) << "a game dropped from play is no game";
  EXPECT_EQ(current()[0].id, "w1") << "court 1 was freed from play and took its next game";
  EXPECT_EQ(domain::courtPhase(current()[1]), CourtPhase::Wait);
  // Court 2 was DONE rather than playing, so its next game stays queued for the operator to start.
  EXPECT_EQ(queueOf(2).front().id, "w2") << "a court freed from DONE waits for the operator";
  expectSoundBoard();
}

TEST(UpkeepNotice, TheFirstKindThatAppliesNamesItsCourts) {
  const auto pass = [](std::vector<UpkeepStart> starts, board::RefillReport report = {}) {
    UpkeepPass p;
    p.starts = std::move(starts);
    // A pass counts as released when the report either put names in or still needs games.
    p.released = !report.namesPutIn.empty() || report.neededGames > 0;
    p.releaseReport = std::move(report);
    return p;
  };
  struct Case {
    UpkeepPass pass;
    std::string notice;
  };
  // The notice names the courts of the first kind found in this order: BypassOfDirect,
  // BypassOfAutomatic, Direct, Ordinary. With no starts it comes from the release report instead:
  // a count of needed games when there are any, otherwise the names that were put in. A pass that
  // has starts ignores its report, as the fourth case shows.
  const Case cases[] = {
      {pass({{1, UpkeepStartKind::Ordinary},
             {2, UpkeepStartKind::BypassOfDirect},
             {3, UpkeepStartKind::BypassOfAutomatic},
             {4, UpkeepStartKind::BypassOfDirect}}),
       "2, 4번 코트 직접 대진은 첫 순번에 유지하고 준비된 자동게임을 임시로 시작했어요."},
      {pass({{1, UpkeepStartKind::Direct}, {3, UpkeepStartKind::BypassOfAutomatic}}),
       "3번 코트 막힌 첫 대기게임은 첫 순번에 유지하고 준비된 자동게임을 임시로 시작했어요."},
      {pass({{1, UpkeepStartKind::Ordinary}, {3, UpkeepStartKind::Direct}}),
       "3번 코트 직접 대진의 네 선수가 준비되어 자동으로 시작했어요."},
      {pass({{1, UpkeepStartKind::Ordinary}, {3, UpkeepStartKind::Ordinary}}, {{"선수-m1"}, 1}),
       "1, 3번 코트의 다음 대기게임을 자동으로 시작했어요."},
      {pass({}, {{"선수-m1"}, 2}),
       "첫 직접대진 예약과 겹친 자동게임을 정리했어요. 2개 대진은 운영 조정함에서 확인해 주세요."},
      {pass({}, {{"선수-m1", "선수-m2"}, 0}),
       "첫 직접대진 예약과 겹친 자동게임을 선수-m1, 선수-m2님으로 자동 보충했어요."},
  };
  for (const auto& c : cases) EXPECT_EQ(upkeepNotice(c.pass), c.notice);
}

}  // namespace
}  // namespace plumora::app
