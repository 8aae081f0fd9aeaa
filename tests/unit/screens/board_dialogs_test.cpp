/*
 * Checks the board's dialog precedence and the end-game prompt's wording. shownBoardDialogs takes
 * a PendingBoardDialogs listing every dialog that is waiting, and returns the same struct with
 * only the dialogs allowed to show. The case table fixes which dialog holds which back, and shows
 * that the end-game prompt and the save progress can appear together. A separate test checks that
 * presentEndGamePrompt puts its court number into each of its texts.
 */
#include "screens/operations/board_dialogs.h"

#include <gtest/gtest.h>

namespace plumora::screens {
namespace {

// Each case: what is pending, and what shows.
TEST(BoardDialogs, PrecedenceDecidesWhichPendingDialogsShow) {
  using P = PendingBoardDialogs;
  // The expected value is a whole PendingBoardDialogs compared field by field. So a case with
  // reviewIsNewer=false must carry that flag into its expected struct too, as the prompt case
  // does.
  struct Case {
    const char* name;
    P pending;
    P shown;
  } cases[] = {
      {"nothing", {}, {}},
      {"the alert alone", {.operationAlert = true}, {.operationAlert = true}},
      {"the end-game prompt holds the alert back",
       {.endGamePrompt = true, .operationAlert = true},
       {.endGamePrompt = true}},
      {"the end-game prompt holds both resolution dialogs back",
       {.endGamePrompt = true, .queueResolution = true, .replacementReview = true},
       {.endGamePrompt = true}},
      {"the queue prompt alone", {.queueResolution = true}, {.queueResolution = true}},
      {"of the two resolution dialogs the newer shows: the review",
       {.queueResolution = true, .replacementReview = true, .operationAlert = true},
       {.replacementReview = true}},
      {"of the two resolution dialogs the newer shows: the prompt",
       {.queueResolution = true,
        .replacementReview = true,
        .operationAlert = true,
        .reviewIsNewer = false},
       {.queueResolution = true, .reviewIsNewer = false}},
      {"the review alone", {.replacementReview = true}, {.replacementReview = true}},
      {"the save progress shows over the save check and the recovery alert",
       {.saveCheck = true, .saveProgress = true, .recoveryAlert = true},
       {.saveProgress = true}},
      {"the recovery alert holds the save check back",
       {.saveCheck = true, .recoveryAlert = true},
       {.recoveryAlert = true}},
      {"the end-game prompt and the save progress show together",
       {.endGamePrompt = true, .saveProgress = true, .operationAlert = true},
       {.endGamePrompt = true, .saveProgress = true}},
      {"any board dialog holds the alert back",
       {.saveCheck = true, .operationAlert = true},
       {.saveCheck = true}},
  };
  // On failure the case name is streamed into the message, so the broken row is named.
  for (const auto& c : cases) EXPECT_EQ(shownBoardDialogs(c.pending), c.shown) << c.name;
}

TEST(BoardDialogs, TheEndGamePromptNamesItsCourt) {
  const auto prompt = presentEndGamePrompt(3);
  EXPECT_EQ(prompt["kicker"], "COURT 3 · GAME COMPLETE");
  EXPECT_EQ(prompt["title"], "3번 코트 경기를 종료했어요");
  EXPECT_EQ(prompt["promoteLabel"], "3번 코트 다음 경기 올리기, 경기는 시작하지 않음");
}

}  // namespace
}  // namespace plumora::screens
