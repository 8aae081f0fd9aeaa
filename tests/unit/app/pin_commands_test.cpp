/*
 * Tests pins and the pinned partial rematch in MatchingCommands. A player pin needs a READY game
 * on an unpinned court that contains that player; a court pin needs a READY court and drops the
 * player pins it covers; and pins are never undo points. A partial rematch needs at least one pin
 * and an unpinned READY court. It rebuilds every unpinned READY court under one partial-round id,
 * keeps each pinned player in their slot and team, empties the queues, leaves games in play alone
 * and records an undo point. When the pins cannot be kept, it changes nothing and only posts a
 * notice. The fixture's board has two READY courts, one game in play and one waiting game.
 */
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;

class PinCommandsTest : public MatchingTest {
 protected:
  // Court 1 READY (m1 w1 | m2 w2), court 2 READY (m3 w3 | m4 w4), court 3 PLAYING
  // (m5 w5 | m6 w6), with a waiting game behind court 1.
  OperatorSession& startBoard(int men = 10, int women = 10) {
    // startMatching registers 10 men and 10 women by default, so m9, m10, w9 and w10 are free for
    // rebuilds.
    OperatorSession& session = startMatching({1, 2, 3}, men, women);
    auto inPlay = readyGame("g3", 3, {"m5", "w5"}, {"m6", "w6"});
    // A start time 120'000 ms before now makes court 3 the game in play.
    inPlay.startedAt = kNow - 120'000;
    putBoard({readyGame("g1", 1, {"m1", "w1"}, {"m2", "w2"}),
              readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"}), inPlay},
             {{1, {readyGame("q1", 1, {"m7", "w7"}, {"m8", "w8"})}}});
    return session;
  }

  // Reads the pin message from the fixture's session.
  std::string pinMessage() const { return session_->matchingState().pinMessage; }
};

TEST_F(PinCommandsTest, CourtAndPlayerPinsFollowTheirRules) {
  OperatorSession& session = startBoard();
  MatchingCommands& pins = session.matching();

  pins.togglePlayerPin(1, "w2");
  EXPECT_EQ(session.state().lockedPlayerIds, std::vector<std::string>{"w2"});
  // The message puts the player's name in front of the pin text.
  EXPECT_EQ(pinMessage(), "선수-w2 선수를 이 자리와 팀에 고정했어요.");

  pins.toggleCourtPin(1);
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{1});
  // Pinning court 1 drops w2's player pin, since court 1 is one of w2's courts.
  EXPECT_TRUE(session.state().lockedPlayerIds.empty()) << "a pinned court keeps all four anyway";
  EXPECT_EQ(pinMessage(), "1번 코트의 네 선수를 모두 고정했어요.");

  pins.togglePlayerPin(1, "m1");
  EXPECT_TRUE(session.state().lockedPlayerIds.empty()) << "not on a pinned court";
  pins.togglePlayerPin(3, "m5");
  pins.toggleCourtPin(3);
  EXPECT_TRUE(session.state().lockedPlayerIds.empty()) << "not on a game in play";
  EXPECT_EQ(session.state().lockedCourtNumbers, std::vector{1});
  // m1 plays on court 1, so a pin asked for on court 2 is ignored.
  pins.togglePlayerPin(2, "m1");
  EXPECT_TRUE(session.state().lockedPlayerIds.empty()) << "only a player of that game";

  pins.toggleCourtPin(1);
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  EXPECT_EQ(pinMessage(), "1번 코트 고정을 해제했어요.");

  pins.togglePlayerPin(2, "m3");
  // A second toggle on the same player removes the pin and posts the release message.
  pins.togglePlayerPin(2, "m3");
  EXPECT_EQ(pinMessage(), "선수-m3 선수 고정을 해제했어요.");

  pins.togglePlayerPin(2, "w4");
  pins.toggleCourtPin(1);
  // clearAllPins empties both lists, even with a court and a player pinned at the same time.
  pins.clearAllPins();
  EXPECT_TRUE(session.state().lockedCourtNumbers.empty());
  EXPECT_TRUE(session.state().lockedPlayerIds.empty());
  EXPECT_EQ(pinMessage(), "모든 고정을 해제했어요.");
  EXPECT_FALSE(session.undoPoint()) << "pins are no undo points";
}

TEST_F(PinCommandsTest, APlayerWithoutANameIsCalledPlayer) {
  OperatorSession& session = startBoard();
  auto unnamed = readyGame("g2", 2, {"m3", "w3"}, {"m4", "w4"});
  // With teamA[0]'s name emptied, the message uses the fallback word in place of a name.
  unnamed.teamA[0].name = "";
  putBoard({current()[0], unnamed, current()[2]});
  session.matching().togglePlayerPin(2, "m3");
  EXPECT_EQ(pinMessage(), "선수 선수를 이 자리와 팀에 고정했어요.");
}

TEST_F(PinCommandsTest, PartialRematchKeepsThePinnedPlayerAndRebuildsTheReadyCourts) {
  OperatorSession& session = startBoard();
  std::vector<int> editorClosed;
  // The first two hooks record 1 and 2; the test expects each to be called once, in that order, by
  // the rematch, and the third hook is left empty.
  session.matching().setBoardScreenHooks(
      {[&] { editorClosed.push_back(1); }, [&] { editorClosed.push_back(2); }, {}});
  session.matching().togglePlayerPin(1, "w1");  // slot 2, team A of a mixed game
  const auto before = current();

  session.matching().pinnedPartialRematch();
  const CourtMatch& one = current()[0];
  // rfind with position 0 checks that the round id starts with "partial-round-".
  EXPECT_EQ(one.roundId.rfind("partial-round-", 0), 0u);
  EXPECT_EQ(one.teamA[1].id, "w1");
  EXPECT_EQ(one.gameType, domain::GameType::Mixed);
  EXPECT_NE(one.teamA[0].gender, one.teamA[1].gender);
  EXPECT_NE(one.teamB[0].gender, one.teamB[1].gender);
  EXPECT_EQ(current()[1].roundId, one.roundId) << "every unpinned READY court is rebuilt";
  EXPECT_EQ(current()[2], before[2]) << "the court in play is untouched";
  EXPECT_TRUE(queueOf(1).empty());
  EXPECT_EQ(session.state().lockedPlayerIds, std::vector<std::string>{"w1"}) << "pins stay";
  EXPECT_EQ(session.undoPoint()->label, "고정 후 부분 재매칭");
  // The notice counts 0 pinned courts and 1 pinned player, and says the waiting games were
  // cleared.
  EXPECT_EQ(session.actionNotice(),
            "코트 0개와 선수 1명을 유지하고 나머지를 다시 매칭했어요. 대기게임은 새 현재 경기에 "
            "맞춰 비웠어요.");
  EXPECT_EQ(editorClosed, (std::vector{1, 2}));
  expectSoundBoard();

  // Undo restores the board and court 1's waiting game together.
  session.undoLast();
  EXPECT_EQ(current(), before);
  EXPECT_EQ(queueOf(1).size(), 1u);
}

TEST_F(PinCommandsTest, PartialRematchNeedsAPinAndAnUnpinnedReadyCourt) {
  OperatorSession& session = startBoard();
  const auto before = current();
  session.matching().pinnedPartialRematch();
  EXPECT_EQ(current(), before) << "no pin";

  // With both READY courts pinned, nothing is left to rebuild, so the rematch does nothing and
  // makes no undo point.
  session.matching().toggleCourtPin(1);
  session.matching().toggleCourtPin(2);
  session.matching().pinnedPartialRematch();
  EXPECT_EQ(current(), before) << "every READY court is pinned";
  EXPECT_FALSE(session.undoPoint());
}

TEST_F(PinCommandsTest, PartialRematchThatCannotKeepThePinsChangesNothing) {
  OperatorSession& session = startBoard();
  // A manual game on court 1 with three men and one woman; its game type is worked out from the
  // four players.
  auto freeForm = readyGame("g1", 1, {"m1", "m2"}, {"m9", "w1"});
  freeForm.origin = domain::MatchOrigin::Manual;
  freeForm.gameType = domain::manualGameType(domain::playersOf(freeForm));
  putBoard({freeForm, current()[1], current()[2]});
  session.matching().togglePlayerPin(1, "m1");
  // Takes the matches and the queues together, so the check covers both.
  const BoardValue before{session.state().matches, session.state().queues};

  session.matching().pinnedPartialRematch();
  EXPECT_EQ((BoardValue{session.state().matches, session.state().queues}), before);
  // The notice says no doubles pairing fits the current pins; the pin stays, and no undo point is
  // made.
  EXPECT_EQ(
      session.actionNotice(),
      "현재 고정 조건으로는 복식 규칙에 맞는 조합을 만들 수 없어요. 고정을 하나씩 풀어 주세요.");
  EXPECT_EQ(session.state().lockedPlayerIds, std::vector<std::string>{"m1"});
  EXPECT_FALSE(session.undoPoint());
}

}  // namespace
}  // namespace plumora::app
