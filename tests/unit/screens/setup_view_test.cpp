/*
 * Tests the setup helpers directly, without the console: the two court-number parsers and the
 * presenters that turn a SetupUi, or a stored evening, into Json. customCourtNumbers and
 * rangeCourtNumbers each return either the numbers or a NumberingRefusal, and outcome folds both
 * into one string so each table case compares against a single expected value. The presenter tests
 * read fixed Json paths such as card.step1, card.step2 and screen.fullscreen, so renaming a key in
 * the presenter breaks them.
 */
#include "screens/setup/setup_view.h"

#include <gtest/gtest.h>

#include "screens/setup/court_numbering.h"
#include "support/players.h"

namespace plumora::screens {
namespace {

using domain::Json;

// The numbers a setup gives, or the wizard's message.
std::string outcome(const std::variant<std::vector<int>, NumberingRefusal>& result) {
  // A refusal becomes its user message. Otherwise each number is followed by a space, so {1, 3}
  // reads "1 3 " with a trailing space that the expected strings repeat.
  if (const auto* refusal = std::get_if<NumberingRefusal>(&result))
    return numberingMessage(*refusal);
  std::string numbers;
  for (const int n : std::get<std::vector<int>>(result)) numbers += std::to_string(n) + " ";
  return numbers;
}

TEST(CourtNumbering, TypedListsAreSplitCheckedAndCounted) {
  // Separators include commas, periods, ASCII spaces and the ideographic space. A minus sign, a
  // letter, zero or a value too large for an int all get the same digit message, and "01" equals
  // "1", so it counts as a repeat. " , " parses to no numbers, so the count mismatch is what
  // appears.
  struct Case {
    const char* name;
    const char* text;
    int count;
    std::string expected;
  } cases[] = {
      {"commas, a period and spaces", "1, 3.6  8", 4, "1 3 6 8 "},
      {"four numbers for three courts", "1, 3.6  8", 3,
       "코트 수는 3개인데 번호는 4개예요. 개수를 맞춰 주세요."},
      {"a repeated number", "2, 2, 4", 3, "같은 코트 번호가 두 번 입력되어 있어요."},
      {"zero is no court", "0, 1, 2", 3, "코트 번호는 1 이상의 숫자로 입력해 주세요."},
      {"a letter first", "a, 1, 2", 3, "코트 번호는 1 이상의 숫자로 입력해 주세요."},
      {"a sign is not a digit", "-1, 2", 2, "코트 번호는 1 이상의 숫자로 입력해 주세요."},
      {"a number too large for a court", "1, 99999999999", 2,
       "코트 번호는 1 이상의 숫자로 입력해 주세요."},
      {"leading zeros name the same court", "01, 1", 2, "같은 코트 번호가 두 번 입력되어 있어요."},
      {"typed order is kept; ideographic space separates", "6\u30005,4", 3, "6 5 4 "},
      {"nothing typed", " , ", 1, "코트 수는 1개인데 번호는 0개예요. 개수를 맞춰 주세요."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(customCourtNumbers(c.text, c.count)), c.expected) << c.name;
}

TEST(CourtNumbering, RangesNeedWholeNumbersFromOneUpwards) {
  const std::string bad = "시작 번호와 마지막 번호를 올바르게 입력해 주세요.";
  // Bounds are optional doubles, as read from a number box. A missing bound, a fraction, a zero
  // start or an end below the start all get one message. 1 to 1,000,000 is a valid range, so it
  // fails only on the count, quoting the 1000000 numbers it would give.
  struct Case {
    std::optional<double> start, end;
    int count;
    std::string expected;
  } cases[] = {
      {5, 7, 3, "5 6 7 "},
      {4, 3, 2, bad},
      {0, 2, 3, bad},
      {1.5, 3, 2, bad},
      {std::nullopt, 3, 3, bad},
      {1, 1'000'000, 4, "코트 수는 4개인데 번호는 1000000개예요. 개수를 맞춰 주세요."},
  };
  for (const auto& c : cases) {
    // value_or(-1) prints a missing bound as -1 in the failure line.
    EXPECT_EQ(outcome(rangeCourtNumbers(c.start, c.end, c.count)), c.expected)
        << c.start.value_or(-1) << ".." << c.end.value_or(-1);
  }
}

TEST(SetupView, ThePreviewCountsWhatIsTyped) {
  SetupUi ui;
  ui.step = 2;
  ui.count = 3;
  // A valid range previews end - start + 1 courts, so 5..7 gives 3 and 1..1 gives 1. 4..3 shows
  // the check-needed flag instead.
  const std::pair<std::pair<double, double>, std::string> ranges[] = {
      {{5, 7}, "3개 코트"}, {{4, 3}, "확인 필요"}, {{1, 1}, "1개 코트"}};
  for (const auto& [range, preview] : ranges) {
    ui.rangeStart = range.first;
    ui.rangeEnd = range.second;
    EXPECT_EQ(presentSetup(ui, false, false)["card"]["step2"]["preview"], preview);
  }
  // In custom mode the preview counts the parsed list, here four numbers, while countLine still
  // quotes ui.count of 3.
  ui.numbering = NumberingMode::Custom;
  ui.customText = "1, 3.6  8";
  EXPECT_EQ(presentSetup(ui, false, false)["card"]["step2"]["preview"], "4개 코트");
  EXPECT_EQ(presentSetup(ui, false, false)["card"]["step2"]["countLine"],
            "3개 코트의 번호를 정해 주세요.");
}

TEST(SetupView, TheEditWizardOpensOnTheTabTheNumbersReadAs) {
  // The edit wizard picks the range tab only when the stored numbers climb by one from the first.
  // 4,5,6 and a lone 9 do; 2,4,6 and the descending 6,5,4 do not.
  const std::pair<std::vector<int>, NumberingMode> cases[] = {
      {{2, 4, 6}, NumberingMode::Custom},
      {{4, 5, 6}, NumberingMode::Range},
      {{6, 5, 4}, NumberingMode::Custom},
      {{9}, NumberingMode::Range},
  };
  for (const auto& [numbers, mode] : cases) {
    // Starts from step 2 with a stale error, so the checks show editSetup going back to step 1 and
    // clearing the error.
    SetupUi ui;
    ui.step = 2;
    ui.error = "old";
    const domain::CourtSettings settings{static_cast<int>(numbers.size()), numbers,
                                         domain::ShuttleMode::Personal, 1, "s"};
    const SetupUi edit = editSetup(ui, settings);
    EXPECT_EQ(edit.numbering, mode) << numbers.front();
    EXPECT_EQ(edit.step, 1);
    EXPECT_TRUE(edit.editMode);
    EXPECT_EQ(edit.error, "");
    // The range fields take the first and last stored numbers even when the custom tab is chosen.
    EXPECT_EQ(edit.rangeStart, numbers.front());
    EXPECT_EQ(edit.rangeEnd, numbers.back());
    EXPECT_EQ(edit.shuttleMode, domain::ShuttleMode::Personal);
  }
  const domain::CourtSettings spread{3, {2, 4, 6}, domain::ShuttleMode::Collect, 1, "s"};
  // The custom text joins the stored numbers with a comma and a space.
  EXPECT_EQ(editSetup(SetupUi{}, spread).customText, "2, 4, 6");
}

TEST(SetupView, TheCountButtonsStopAtTheLimitsAndReturnNeedsSettings) {
  SetupUi ui;
  for (const auto& [count, canDecrease, canIncrease] :
       {std::tuple{1.0, false, true}, {2.0, true, true}, {20.0, true, false}}) {
    ui.count = count;
    const Json step = presentSetup(ui, false, false)["card"]["step1"];
    EXPECT_EQ(step["canDecrease"], canDecrease) << count;
    EXPECT_EQ(step["canIncrease"], canIncrease) << count;
  }
  // The second presentSetup argument alone decides canReturn. The third switches the fullscreen
  // label.
  EXPECT_EQ(presentSetup(ui, false, false)["card"]["step1"]["canReturn"], false);
  EXPECT_EQ(presentSetup(ui, true, false)["card"]["step1"]["canReturn"], true);
  EXPECT_EQ(presentSetup(ui, true, false)["card"]["progressLabel"], "코트 설정 2단계 중 1단계");
  EXPECT_EQ(presentSetup(ui, true, true)["screen"]["fullscreen"]["label"], "전체화면 종료");
}

TEST(SetupView, ThePromptNamesTheDayInKoreanAndCountsTheEvening) {
  app::EveningState state;
  // 2023-11-14 20:00 in Seoul.
  state.courtSettings =
      domain::CourtSettings{3, {1, 2, 3}, domain::ShuttleMode::Collect, 1'699'959'600'000, "s"};
  state.roster = {plumora::testing::man("a"), plumora::testing::woman("b")};
  EveningDerived derived;
  derived.liveCurrentGames = 1;
  derived.waitingGames = 4;
  // Players, live games, waiting games and courts are all presented as strings.
  const Json prompt = presentPreviousEveningPrompt(state, derived, true);
  EXPECT_EQ(prompt["dateLine"], "2023년 11월 14일 (화)에 시작한 운영 기록입니다.");
  EXPECT_EQ(prompt["players"], "2");
  EXPECT_EQ(prompt["liveGames"], "1");
  EXPECT_EQ(prompt["waitingGames"], "4");
  EXPECT_EQ(prompt["courts"], "3");
  // With the last argument false no prompt is presented and the result is null Json.
  EXPECT_TRUE(presentPreviousEveningPrompt(state, derived, false).is_null());
}

}  // namespace
}  // namespace plumora::screens
