/*
 * Tests the choice offered when promoting the next game on a court finds its first waiting game
 * blocked, because a player rests or plays elsewhere. Each test ends court 1's game, calls
 * promoteNextGame(1) and inspects resolution().prompt(): its kind, its blocked player ids and an
 * optional fallback. The ways out are takeFallback (put another ready automatic game on court,
 * from the same queue or another court), reviewReplacement (compute substitutes, edit them with
 * chooseForSlot, then confirmReplacement) and keep. Each way out closes the prompt. While a prompt
 * or review is open, the periodic upkeep does not promote, and a board change in between makes the
 * chosen way out stop with an alert.
 */
#include "app/queue_resolution.h"

#include "app/court_commands.h"
#include "app/queue_commands.h"
#include "domain/game_rules.h"
#include "matching_fixture.h"

namespace plumora::app {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;
using domain::ParticipantStatus;

// Alert title shared by every way out that finds the queue or player states changed after the
// prompt opened, including a stale inbox press.
constexpr const char* kQueueChanged = "대기게임 상태가 바뀌었어요";

// Court 1 has ended its game and waits for the next; court 2 plays.
class QueueResolutionTest : public MatchingTest {
 protected:
  QueueResolution& resolution() { return session_->resolution(); }
  // Dereferences without a check; call it only after asserting the prompt exists.
  const QueueResolutionPrompt& prompt() { return *resolution().prompt(); }

  // Court 1's game started, ended a second before kNow and is flagged as awaiting promotion. Its
  // id stays g1 on the board until something is promoted, which the tests use to show nothing went
  // on court.
  CourtMatch doneOn1() const {
    CourtMatch done = started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"}));
    done.endedAt = kNow - 1000;
    done.awaitingNextPromotion = true;
    return done;
  }
  // Court 2 in play keeps m9 to m12 busy, which blocks any waiting game that holds one of them.
  CourtMatch playingOn2() const {
    return started(readyGame("g2", 2, {"m9", "m10"}, {"m11", "m12"}));
  }
  // Manual origin makes the blocked game a direct one, which changes the prompt kind.
  CourtMatch direct(CourtMatch game) const {
    game.origin = domain::MatchOrigin::Manual;
    return game;
  }

  // Escape or a press on the close mark keeps the blocked game; every way out closes
  // the prompt and frees the upkeep.
  void expectClosed() {
    // Both the prompt and the review must be gone; either one left open would still hold the
    // upkeep.
    EXPECT_FALSE(resolution().prompt());
    EXPECT_FALSE(resolution().review());
  }
};

// m13 rests and sits in the first waiting game. The game behind it has only free players, so it
// can go on court ahead without moving the blocked game.
TEST_F(QueueResolutionTest, ARestingPlayerWithAReadyGameBehindOffersThatGameFirst) {
  OperatorSession& session = startMatching({1, 2}, 17, 0);
  setStatus("m13", ParticipantStatus::Resting);
  const CourtMatch blocked = readyGame("blocked", 1, {"m5", "m6"}, {"m7", "m13"});
  putBoard({doneOn1(), playingOn2()},
           {{1, {blocked, readyGame("ready", 1, {"m14", "m15"}, {"m16", "m17"})}}});
  settle();

  session.courts().promoteNextGame(1);
  ASSERT_TRUE(resolution().prompt());
  EXPECT_EQ(prompt().kind, ResolutionKind::ReplaceAutomatic);
  EXPECT_EQ(prompt().blockedPlayerIds, std::vector<std::string>{"m13"});
  ASSERT_TRUE(prompt().fallback);
  EXPECT_EQ(prompt().fallback->automaticMatchId, "ready");
  EXPECT_EQ(prompt().fallback->mode, board::FallbackMode::SameCourtBypass);

  // A minute on the scheduler gives the upkeep its chance to act, yet court 1 still shows g1.
  scheduler_.advance(60'000);
  EXPECT_EQ(current()[0].id, "g1") << "the upkeep waits while the prompt is open";

  resolution().takeFallback();
  settle();
  expectClosed();
  EXPECT_EQ(current()[0].id, "ready");
  EXPECT_EQ(domain::courtPhase(current()[0]), CourtPhase::Ready);
  // bypassForMatchId ties the temporary game to the blocked one it jumped ahead of.
  EXPECT_EQ(current()[0].bypassForMatchId, "blocked") << "shown as \"↪ 임시 선행\"";
  // Only the blocked game remains queued, because the game behind it went on court.
  EXPECT_EQ(queueOf(1).size(), 1u);
  EXPECT_EQ(queueOf(1).front().id, "blocked") << "the blocked game stays first";
  EXPECT_EQ(session.actionNotice(),
            "1번 코트의 막힌 첫 대진은 그대로 두고, 2번째 자동 대기게임을 READY로 먼저 올렸어요.");
  EXPECT_EQ(undoLabel(), "같은 코트 준비 경기 먼저 올리기");
  expectSoundBoard();
}

// The blocked game holds m9, who plays on court 2, and nothing waits behind it on court 1. The
// only ready game is court 3's, which moves across to court 1 with its teams unchanged.
TEST_F(QueueResolutionTest, AGameTakenFromAnotherCourtKeepsItsTeams) {
  OperatorSession& session = startMatching({1, 2, 3}, 20, 0);
  const CourtMatch blocked = readyGame("blocked", 1, {"m5", "m9"}, {"m7", "m8"});
  const CourtMatch elsewhere = readyGame("elsewhere", 3, {"m14", "m15"}, {"m16", "m17"});
  // Court 3 has ended too and waits for its own promotion, so its next game waits.
  CourtMatch done3 = started(readyGame("g3", 3, {"m18", "m19"}, {"m20", "m6"}));
  // Same ended-and-waiting marking as doneOn1, so court 3's own promotion has not taken its queued
  // game.
  done3.endedAt = kNow - 1000;
  done3.awaitingNextPromotion = true;
  putBoard({doneOn1(), playingOn2(), done3}, {{1, {blocked}}, {3, {elsewhere}}});
  settle();

  session.courts().promoteNextGame(1);
  ASSERT_TRUE(resolution().prompt());
  ASSERT_TRUE(prompt().fallback);
  EXPECT_EQ(prompt().fallback->mode, board::FallbackMode::CrossCourtMove);
  resolution().takeFallback();
  settle();
  EXPECT_EQ(current()[0].id, "elsewhere");
  EXPECT_EQ(current()[0].courtNumber, 1);
  EXPECT_EQ(domain::playerIdsOf(current()[0]), domain::playerIdsOf(elsewhere));
  EXPECT_TRUE(queueOf(3).empty());
  EXPECT_EQ(session.actionNotice(),
            "3번 코트의 1번째 자동 대기게임을 1번 코트 READY로 옮겼어요. 막힌 첫 대진은 그대로 "
            "유지했어요.");
  EXPECT_EQ(undoLabel(), "다른 코트 준비 경기 가져오기");
  expectSoundBoard();
}

// The direct blocked game holds m9 and the automatic game behind it holds m10, both playing on
// court 2. With nothing ready, the prompt offers only waiting.
TEST_F(QueueResolutionTest, ABlockedDirectGameWithNothingReadyCanOnlyWait) {
  OperatorSession& session = startMatching({1, 2}, 14, 0);
  const CourtMatch blocked = direct(readyGame("direct", 1, {"m9", "m5"}, {"m6", "m7"}));
  const CourtMatch alsoBlocked = readyGame("auto", 1, {"m10", "m13"}, {"m14", "m8"});
  putBoard({doneOn1(), playingOn2()}, {{1, {blocked, alsoBlocked}}});
  settle();

  session.courts().promoteNextGame(1);
  ASSERT_TRUE(resolution().prompt());
  EXPECT_EQ(prompt().kind, ResolutionKind::WaitDirect);
  EXPECT_FALSE(prompt().fallback);
  // Neither call acts on a WaitDirect prompt; only keep closes it.
  resolution().takeFallback();
  resolution().reviewReplacement();
  EXPECT_TRUE(resolution().prompt()) << "waiting is the only way out";

  resolution().keep();
  expectClosed();
  EXPECT_EQ(session.actionNotice(), "1번 코트 직접 대진을 첫 순번에 유지했어요.");
  EXPECT_EQ(queueOf(1).front().id, "direct");
  EXPECT_EQ(current()[0].id, "g1");
}

// The only blocked player becomes available while the prompt is open. A review then finds nobody
// to replace and promotes the game as it stands instead of opening a review.
TEST_F(QueueResolutionTest, PlayersWhoBecameFreeMeanwhileGoOnCourtUnchanged) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  setStatus("m8", ParticipantStatus::Resting);
  const CourtMatch blocked = readyGame("blocked", 1, {"m5", "m6"}, {"m7", "m8"});
  putBoard({doneOn1(), playingOn2()}, {{1, {blocked}}});
  settle();
  session.courts().promoteNextGame(1);
  ASSERT_TRUE(resolution().prompt());
  // No other game waits on court 1, so no fallback exists.
  EXPECT_FALSE(prompt().fallback);

  setStatus("m8", ParticipantStatus::Available);
  resolution().reviewReplacement();
  settle();
  expectClosed();
  EXPECT_EQ(current()[0].id, "blocked");
  EXPECT_EQ(domain::playerIdsOf(current()[0]), domain::playerIdsOf(blocked));
  EXPECT_EQ(session.actionNotice(),
            "1번 코트 참가자들이 이제 준비되어 기존 자동 대진을 그대로 READY로 올렸어요.");
  EXPECT_EQ(undoLabel(), "다음 경기 올리기");
}

// The blocked game holds m9 (playing on court 2) and m8 (resting). The review recommends
// substitutes, refuses a resting choice by name, ignores a player already placed, and on confirm
// promotes the game with the new players.
TEST_F(QueueResolutionTest, ReplacementsAreRecommendedReviewedAndConfirmed) {
  OperatorSession& session = startMatching({1, 2}, 14, 0);
  setStatus("m8", ParticipantStatus::Resting);
  setStatus("m14", ParticipantStatus::Resting);
  // m9 plays on court 2 and m8 rests; m13 is free.
  const CourtMatch blocked = readyGame("blocked", 1, {"m5", "m9"}, {"m7", "m8"});
  putBoard({doneOn1(), playingOn2()}, {{1, {blocked}}});
  settle();
  session.courts().promoteNextGame(1);
  ASSERT_TRUE(resolution().prompt());
  // Blocked ids come in slot order: m9 in slot 1, then m8 in slot 3.
  EXPECT_EQ(prompt().blockedPlayerIds, (std::vector<std::string>{"m9", "m8"}));

  resolution().reviewReplacement();
  ASSERT_TRUE(resolution().prompt());
  // Busy while the recommendation is computed; every button press until settle() is ignored.
  EXPECT_TRUE(prompt().busy);
  resolution().keep();
  resolution().takeFallback();
  EXPECT_TRUE(resolution().prompt()) << "every button waits while it computes";
  settle();
  EXPECT_FALSE(resolution().prompt()) << "opening the review closes the prompt";
  ASSERT_TRUE(resolution().review());
  const ReplacementReview& review = *resolution().review();
  // Slots are team A then team B, taken from the blocked game's teams.
  EXPECT_EQ(review.originalPlayerIds, (matching::SlotIds{"m5", "m9", "m7", "m8"}));
  const matching::SlotIds recommended = review.recommendedPlayerIds;
  // The free players keep slots 0 and 2; only slots 1 and 3 get new recommendations.
  EXPECT_EQ(recommended[0], "m5");
  EXPECT_EQ(recommended[2], "m7");
  // The editable draft starts as a copy of the recommendation.
  EXPECT_EQ(review.draftPlayerIds, recommended);
  scheduler_.advance(60'000);
  EXPECT_EQ(current()[0].id, "g1") << "the upkeep waits while the review is open";

  // A resting participant is refused by name and nothing changes.
  resolution().chooseForSlot(1, "m14");
  // m14 rests, so confirming is refused with an error naming him, and the board is untouched.
  resolution().confirmReplacement();
  ASSERT_TRUE(resolution().review());
  EXPECT_EQ(resolution().review()->error,
            "선수-m14님은 현재 바로 코트에 들어갈 수 없어요. 다른 참가자로 변경해 주세요.");
  EXPECT_EQ(current()[0].id, "g1");
  EXPECT_EQ(queueOf(1).front(), blocked);
  // m5 already fills slot 0, so this choice is dropped and slot 1 still holds m14.
  resolution().chooseForSlot(1, "m5");
  EXPECT_EQ(resolution().review()->draftPlayerIds[1], "m14") << "chosen in another place";
  resolution().chooseForSlot(1, "m13");
  EXPECT_FALSE(resolution().review()->error) << "a change clears the error";

  resolution().confirmReplacement();
  settle();
  expectClosed();
  const CourtMatch& ready = current()[0];
  EXPECT_EQ(ready.id, "blocked");
  EXPECT_EQ(domain::courtPhase(ready), CourtPhase::Ready);
  EXPECT_EQ(domain::playerIdsOf(ready)[1], "m13");
  EXPECT_EQ(ready.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_TRUE(queueOf(1).empty());
  // Slot 3's substitute is whatever the recommender chose, so only the start and end of the notice
  // are fixed.
  EXPECT_TRUE(session.actionNotice().starts_with("1번 코트는 선수-m9, 선수-m8님 대신 선수-m13"));
  EXPECT_TRUE(session.actionNotice().ends_with("님을 반영해 READY로 올렸어요."))
      << session.actionNotice();
  EXPECT_EQ(undoLabel(), "추천 대진 확인 후 올리기");
  expectSoundBoard();
}

// Only m9 is blocked, yet the review finds no substitute, so the flow ends in an alert and the
// board is unchanged.
TEST_F(QueueResolutionTest, NobodyToPutInLeavesTheGameAndSaysSo) {
  OperatorSession& session = startMatching({1, 2}, 12, 0);
  // Resting the players of court 1's ended game narrows the free men down to m8.
  for (const char* id : {"m1", "m2", "m3", "m4"}) setStatus(id, ParticipantStatus::Resting);
  const CourtMatch blocked = readyGame("blocked", 1, {"m5", "m9"}, {"m6", "m7"});
  // m8 is the only free man, and he waits first on court 2, alongside.
  putBoard({doneOn1(), playingOn2()},
           {{1, {blocked}}, {2, {readyGame("q2", 2, {"m8", "m10"}, {"m11", "m12"})}}});
  settle();
  session.courts().promoteNextGame(1);
  resolution().reviewReplacement();
  settle();
  expectClosed();
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, "교체 가능한 참가자가 없어요");
  EXPECT_EQ(queueOf(1).front(), blocked);
  EXPECT_EQ(current()[0].id, "g1");
}

// Three ways the board can change under an open choice: the fallback game vanishes before it is
// taken, the queue changes while replacements are computed, or the blocked game is deleted while
// the review is open. Each must end in the same alert with nothing promoted.
TEST_F(QueueResolutionTest, EveryWayOutStopsWhenTheBoardMovedMeanwhile) {
  enum class Move { BeforeTheFallback, WhileWorkingOut, UnderTheReview };
  struct Case {
    const char* what;
    Move move;
  };
  const Case cases[] = {
      {"the ready game behind was deleted before it was taken", Move::BeforeTheFallback},
      {"the board moved while the replacements were worked out", Move::WhileWorkingOut},
      {"the blocked game was deleted under the review", Move::UnderTheReview},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OperatorSession& session = startMatching({1, 2}, 17, 0);
    setStatus("m13", ParticipantStatus::Resting);
    putBoard({doneOn1(), playingOn2()},
             {{1,
               {readyGame("blocked", 1, {"m5", "m6"}, {"m7", "m13"}),
                readyGame("ready", 1, {"m14", "m15"}, {"m16", "m17"})}}});
    settle();
    session.courts().promoteNextGame(1);
    ASSERT_TRUE(resolution().prompt());
    // On-court games before the move, compared at the end to prove nothing was promoted.
    const auto before = session.state().matches;
    auto& queues = session.waitingGames();
    switch (c.move) {
      case Move::BeforeTheFallback:
        // Index 1 is the ready fallback game, so takeFallback finds its target gone.
        queues.deleteWaitingGame(1, 1);
        resolution().takeFallback();
        break;
      case Move::WhileWorkingOut:
        resolution().reviewReplacement();
        // The queue changes after the review started but before its result lands in settle().
        queues.deleteWaitingGame(1, 1);
        settle();
        break;
      case Move::UnderTheReview:
        resolution().reviewReplacement();
        settle();
        ASSERT_TRUE(resolution().review());
        // Index 0 is the blocked game the open review was built for.
        queues.deleteWaitingGame(1, 0);
        resolution().confirmReplacement();
        break;
    }
    expectClosed();
    ASSERT_TRUE(session.alert());
    EXPECT_EQ(session.alert()->title, kQueueChanged);
    EXPECT_EQ(session.alert()->message, "1번 코트의 대기 순서나 참가자 상태가 방금 변경됐어요.");
    EXPECT_EQ(session.state().matches, before) << "no game went on court";
  }
}

// A direct game with only two players is marked Needed in the inbox. autoFillFromInbox names
// court, queue index and expected game id, and the id guards against a press on a game that has
// since changed.
TEST_F(QueueResolutionTest, TheInboxFillsANeededGameAndRefusesAStalePress) {
  OperatorSession& session = startMatching({1, 2}, 6, 6);
  CourtMatch needed = readyGame("needed", 1, {"m5", "m6"}, {});
  needed.origin = domain::MatchOrigin::Manual;
  needed.adjustmentStatus = domain::AdjustmentStatus::Needed;
  // Without a game type, the filled game ends up Custom.
  needed.gameType.reset();
  putBoard({started(readyGame("g1", 1, {"m1", "m2"}, {"m3", "m4"})),
            started(readyGame("g2", 2, {"w1", "w2"}, {"w3", "w4"}))},
           {{1, {needed}}});
  settle();

  // The id does not match the game at index 0, so the press is treated as stale and nothing is
  // filled.
  session.waitingGames().autoFillFromInbox(1, 0, "other-id");
  ASSERT_TRUE(session.alert());
  EXPECT_EQ(session.alert()->title, kQueueChanged);
  EXPECT_EQ(queueOf(1).front(), needed);
  session.closeAlert();

  session.waitingGames().autoFillFromInbox(1, 0, "needed");
  settle();
  const CourtMatch& filled = queueOf(1).front();
  EXPECT_EQ(filled.adjustmentStatus, domain::AdjustmentStatus::AutoFilled);
  EXPECT_EQ(filled.gameType, domain::GameType::Custom) << "a direct game takes any mix";
  EXPECT_EQ(domain::playerIdsOf(filled).size(), 4u);
  // w1 to w4 play on court 2 and every man is on court or in this game, so the two free women
  // named here fill it.
  EXPECT_EQ(session.actionNotice(),
            "1번 코트 1번째 대진의 빈자리를 선수-w5, 선수-w6님으로 자동 보충했어요.");
  EXPECT_EQ(undoLabel(), "운영 조정 자동 보충");
  expectSoundBoard();
}

}  // namespace
}  // namespace plumora::app
