/*
 * Checks the JSON view model the participant board is built from. boardLayout picks columns and
 * density from the court count. presentParticipantBoard turns court state, board status and the
 * current time into hero counts, a grid of court cards, a guide message, and header and footer
 * text. Each test builds state with the fixture helpers, renders once at the fixed time kNow and
 * reads fields by path.
 */
#include "display/participant_board_view.h"

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "display/board_layout.h"

namespace plumora::display {
namespace {

using domain::GameType;
using domain::Json;
using testing::courts;
using testing::kNow;

// In these tests index i holds the i-th court given to the fixture.
Json cardOf(const Json& board, std::size_t index) { return board["main"]["grid"]["courts"][index]; }

TEST(BoardLayout, ColumnsAndDensityFollowTheNumberOfCourts) {
  // Up to three courts each get a column in focus density, and zero still gets one; from four on
  // the density is standard, and 9 courts use three columns for a 3 × 3 grid while 10 and more
  // stay at four.
  const std::vector<std::pair<std::size_t, BoardLayout>> cases = {
      {0, {1, Density::Focus}},    {1, {1, Density::Focus}},     {2, {2, Density::Focus}},
      {3, {3, Density::Focus}},    {4, {2, Density::Standard}},  {5, {3, Density::Standard}},
      {6, {3, Density::Standard}}, {7, {4, Density::Standard}},  {8, {4, Density::Standard}},
      {9, {3, Density::Standard}}, {10, {4, Density::Standard}}, {20, {4, Density::Standard}},
  };
  for (const auto& [count, layout] : cases) EXPECT_EQ(boardLayout(count), layout) << count;
}

TEST(ParticipantBoard, LaysOutFourNineAndTenCourts) {
  for (const auto& [count, columns] : {std::pair{4, 2}, {9, 3}, {10, 4}}) {
    std::vector<int> numbers;
    for (int n = 1; n <= count; ++n) numbers.push_back(n);
    // Numbered courts with no games and a default BoardStatus.
    const Json grid = presentParticipantBoard(courts(numbers), {}, kNow)["main"]["grid"];
    EXPECT_EQ(grid["columns"], columns) << count;
    EXPECT_EQ(grid["density"], "standard") << count;
    EXPECT_EQ(grid["courts"].size(), static_cast<std::size_t>(count));
  }
}

TEST(ParticipantBoard, WithoutCourtsShowsTheWaitingStateOnly) {
  BoardStatus status;
  Json board = presentParticipantBoard({}, status, kNow);
  // With no courts the hero holds only hasCourts false, and the grid is replaced by the noCourts
  // block.
  EXPECT_EQ(board["hero"], (Json{{"hasCourts", false}}));
  EXPECT_FALSE(board["main"].contains("grid"));
  EXPECT_EQ(board["main"]["noCourts"]["refreshLabel"], "코트 상태 다시 확인");
  EXPECT_EQ(board["guide"]["shown"], false);
  // With no reflection time yet, the footer shows placeholder dashes.
  EXPECT_EQ(board["foot"]["lastReflected"], "--:--:--");

  // Setting refreshing switches the label to its busy form, and a set lastReflected is formatted
  // as a clock time.
  status.refreshing = true;
  status.lastReflected = kNow;
  board = presentParticipantBoard({}, status, kNow);
  EXPECT_EQ(board["main"]["noCourts"]["refreshing"], true);
  EXPECT_EQ(board["main"]["noCourts"]["refreshLabel"], "코트 상태 확인 중...");
  EXPECT_EQ(board["foot"]["lastReflected"], "07:13:20");  // Asia/Seoul
}

TEST(ParticipantBoard, CardsFollowTheCourtPhase) {
  auto state = courts({1, 2, 3, 4});
  display::ShownGame done = testing::playingGame(2, kNow - 700'000);
  // Started 700 s before kNow and ended 100 s before, so the ended card shows 600 s as 10:00; the
  // playing game started 65 s ago shows 01:05.
  done.endedAt = kNow - 100'000;
  state.matches = {testing::readyGame(1), done, testing::playingGame(3, kNow - 65'000)};
  // One waiting game on court 4 gives the hero's waiting count of 1.
  state.queues[4] = {testing::waitingGame(4, GameType::Mixed)};

  const Json board = presentParticipantBoard(state, {}, kNow);
  const std::vector<std::tuple<const char*, const char*, const char*, bool>> expected = {
      {"ready", "준비", "--:--", true},       // READY: teams shown, clock not running
      {"ended", "종료", "10:00", true},       // DONE: final time and the ended game's teams
      {"playing", "경기 중", "01:05", true},  // PLAYING
      {"ready", "준비", "--:--", false},      // free court
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [look, status, elapsed, holdsGame] = expected[i];
    const Json card = cardOf(board, i);
    EXPECT_EQ(card["look"], look) << i;
    EXPECT_EQ(card["status"], status) << i;
    EXPECT_EQ(card["elapsed"], elapsed) << i;
    EXPECT_EQ(card["current"]["holdsGame"], holdsGame) << i;
  }
  // The ended card still shows the ended game's teams.
  EXPECT_EQ(cardOf(board, 1)["current"]["matchup"]["teamA"]["players"][0]["name"], "선수-a2");
  EXPECT_EQ(cardOf(board, 3)["typeWord"], "혼합복식");
  EXPECT_EQ(cardOf(board, 0)["typeWord"], "남자복식");
  EXPECT_EQ(cardOf(board, 0)["ariaLabel"], "1번 코트 카드 강조하기");
  // The ready court, the ended court and the free court all count as ready, so there are three
  // ready courts and one playing.
  EXPECT_EQ(board["hero"],
            (Json{{"hasCourts", true}, {"playing", 1}, {"ready", 3}, {"waiting", 1}}));
}

TEST(ParticipantBoard, ATypelessFreeCourtWaitsForDoubles) {
  const Json card = cardOf(presentParticipantBoard(courts({5}), {}, kNow), 0);
  // A free court with no game and no queue shows a generic doubles word instead of a game type,
  // and has no next game.
  EXPECT_EQ(card["typeWord"], "복식 준비");
  EXPECT_EQ(card["next"], (Json{{"hasGame", false}}));
  EXPECT_EQ(card["later"]["count"], 0);
}

TEST(ParticipantBoard, CountsTheGamesAfterTheNextOne) {
  auto state = courts({1, 2});
  state.queues[1] = {testing::waitingGame(1, GameType::Mens)};
  display::ShownGame untyped = testing::waitingGame(2, GameType::Mixed);
  // Dropping the type makes the third waiting game fall back to the generic doubles label.
  untyped.gameType.reset();
  state.queues[2] = {testing::waitingGame(2, GameType::Womens),
                     testing::waitingGame(2, GameType::Mixed), untyped};
  const Json board = presentParticipantBoard(state, {}, kNow);

  // The next game carries the court's waiting games, the count a small card shows
  // in its place.
  const Json single = cardOf(board, 0);
  EXPECT_EQ(single["next"]["typeLabel"], "남자복식");
  EXPECT_EQ(single["next"]["waiting"], 1);
  EXPECT_EQ(single["later"]["count"], 0);
  EXPECT_EQ(single["later"]["empty"], true);

  const Json three = cardOf(board, 1);
  // next.waiting counts the whole queue, the next game included; later lists only the rest,
  // numbered from 2.
  EXPECT_EQ(three["next"]["waiting"], 3);
  EXPECT_EQ(three["later"]["count"], 2);
  ASSERT_EQ(three["later"]["rows"].size(), 2u);
  EXPECT_EQ(three["later"]["rows"][0]["order"], 2);
  EXPECT_EQ(three["later"]["rows"][0]["typeLabel"], "혼합복식");
  EXPECT_EQ(three["later"]["rows"][1]["order"], 3);
  EXPECT_EQ(three["later"]["rows"][1]["typeLabel"], "복식");
  EXPECT_EQ(three["later"]["rows"][1]["players"].size(), 4u);
  EXPECT_EQ(three["later"]["rows"][0]["players"][1]["grade"], "C조");
  // The hero sums all queues: 1 + 3 = 4.
  EXPECT_EQ(board["hero"]["waiting"], 4);
}

TEST(ParticipantBoard, ShowsPlayersAndEmptyTeams) {
  auto state = courts({1});
  display::ShownGame half = testing::readyGame(1);
  half.teamB.clear();
  state.matches = {half};
  const Json matchup = cardOf(presentParticipantBoard(state, {}, kNow), 0)["current"]["matchup"];
  // An emptied team still renders, with an empty players array and empty set to true.
  EXPECT_EQ(matchup["teamB"], (Json{{"players", Json::array()}, {"empty", true}}));
  EXPECT_EQ(matchup["teamA"]["players"][0], (Json{{"name", "선수-a1"},
                                                  {"gender", "남"},
                                                  {"genderName", "남자 선수"},
                                                  {"genderColour", "male"},
                                                  {"grade", "C조"},
                                                  {"tooltip", "선수-a1 · 남 · C조"}}));
}

TEST(ParticipantBoard, APlayerWithoutReadableGenderOrGradeShowsTheRest) {
  auto state = courts({1});
  display::ShownGame game = testing::readyGame(1);
  game.teamA[0].gender.reset();
  game.teamA[1].grade.reset();
  state.matches = {game};
  const Json team =
      cardOf(presentParticipantBoard(state, {}, kNow), 0)["current"]["matchup"]["teamA"];
  EXPECT_EQ(team["players"][0],
            (Json{{"name", "선수-a1"}, {"grade", "C조"}, {"tooltip", "선수-a1 · C조"}}));
  EXPECT_EQ(team["players"][1]["tooltip"], "선수-b · 남");
  // With no grade, the grade key is missing rather than empty.
  EXPECT_FALSE(team["players"][1].contains("grade"));
}

TEST(ParticipantBoard, HighlightFullscreenAndShuttleGuide) {
  auto state = courts({1, 2});
  state.shuttleMode = domain::ShuttleMode::Personal;
  BoardStatus status;
  status.highlightedCourt = 2;
  status.fullscreen = true;
  const Json board = presentParticipantBoard(state, status, kNow);
  // highlightedCourt names a court number, so court 2 is the second card.
  EXPECT_EQ(cardOf(board, 0)["highlighted"], false);
  EXPECT_EQ(cardOf(board, 1)["highlighted"], true);
  EXPECT_EQ(board["top"]["fullscreenLabel"], "전체화면 종료");
  EXPECT_EQ(board["top"]["clock"], "07:13:20");
  EXPECT_EQ(board["guide"]["message"], "오늘은 개인 셔틀콕을 꼭 들고 코트에 들어가요!");

  // Collect mode changes the guide message, and a default status is not fullscreen.
  state.shuttleMode = domain::ShuttleMode::Collect;
  const Json collect = presentParticipantBoard(state, {}, kNow);
  EXPECT_EQ(collect["guide"]["message"], "오늘은 모아둔 셔틀콕을 챙겨 코트에 들어가요!");
  EXPECT_EQ(collect["top"]["fullscreenLabel"], "전체화면");
}

}  // namespace
}  // namespace plumora::display
