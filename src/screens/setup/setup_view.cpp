/*
 * Pure functions that turn the wizard's SetupUi and stored data into Json view models for the
 * setup templates. They also map stored CourtSettings into the wizard's fields and map numbering
 * refusals to Korean messages. presentSetup sends either the step-1 or the step-2 part of the
 * card, chosen by ui.step. The previous-evening and backup presenters return null when there is
 * nothing to show.
 */
#include "screens/setup/setup_view.h"

#include <algorithm>

#include "domain/number_list.h"
#include "domain/time_format.h"
#include "screens/frame/frame_view.h"
#include "screens/korean_dates.h"
#include "screens/number_text.h"

namespace plumora::screens {
namespace {

using domain::Json;

// The custom preview counts pieces without checking them, so "1, x, 3" previews as three courts.
// The range preview is end minus start plus 1, for example 3..8 gives 6. A missing or reversed
// range asks for a check instead.
std::string preview(const SetupUi& ui) {
  if (ui.numbering == NumberingMode::Custom) {
    return std::to_string(courtNumberPieces(ui.customText).size()) + "개 코트";
  }
  if (!ui.rangeStart || !ui.rangeEnd || *ui.rangeEnd < *ui.rangeStart) return "확인 필요";
  return numberText(*ui.rangeEnd - *ui.rangeStart + 1) + "개 코트";
}

Json stepOne(const SetupUi& ui, bool settingsExist) {
  const bool collect = ui.shuttleMode == domain::ShuttleMode::Collect;
  // canDecrease and canIncrease are false at the limits. canReturn matches returnUnchanged, which
  // also needs stored settings.
  return {{"count", numberText(ui.count)},
          {"canDecrease", ui.count > kFewestCourts},
          {"canIncrease", ui.count < domain::kMaxCourts},
          {"collect", collect},
          {"personal", !collect},
          {"canReturn", settingsExist}};
}

Json stepTwo(const SetupUi& ui) {
  const bool range = ui.numbering == NumberingMode::Range;
  Json step = {{"countLine", numberText(ui.count) + "개 코트의 번호를 정해 주세요."},
               {"rangeChosen", range},
               {"customChosen", !range},
               {"preview", preview(ui)}};
  // Only the chosen mode's fields are sent, so the template shows one input set.
  if (range) {
    step["range"] = {{"start", numberText(ui.rangeStart)}, {"end", numberText(ui.rangeEnd)}};
  } else {
    step["custom"] = {{"text", ui.customText}};
  }
  return step;
}

}  // namespace

SetupUi setupFromSettings(SetupUi ui, const domain::CourtSettings& settings) {
  ui.count = settings.count;
  ui.shuttleMode = settings.shuttleMode;
  // The range takes the first and last numbers, not the smallest and largest, so the stored list
  // {5, 2} fills start 5 and end 2. With no numbers, the range fields keep their previous values.
  if (!settings.numbers.empty()) {
    ui.rangeStart = settings.numbers.front();
    ui.rangeEnd = settings.numbers.back();
  }
  ui.customText = domain::joinedNumbers(settings.numbers);
  return ui;
}

SetupUi editSetup(SetupUi ui, const domain::CourtSettings& settings) {
  ui = setupFromSettings(std::move(ui), settings);
  // Consecutive stored numbers reopen in range mode, and any others reopen as a custom list.
  ui.numbering = isConsecutive(settings.numbers) ? NumberingMode::Range : NumberingMode::Custom;
  ui.step = 1;
  ui.editMode = true;
  ui.error.clear();
  return ui;
}

std::string numberingMessage(const NumberingRefusal& refusal) {
  switch (refusal.kind) {
    case NumberingRefusalKind::BadRange: return "시작 번호와 마지막 번호를 올바르게 입력해 주세요.";
    case NumberingRefusalKind::NotACourtNumber: return "코트 번호는 1 이상의 숫자로 입력해 주세요.";
    case NumberingRefusalKind::Repeated: return "같은 코트 번호가 두 번 입력되어 있어요.";
    case NumberingRefusalKind::CountMismatch:
      return "코트 수는 " + std::to_string(refusal.count) + "개인데 번호는 " +
             std::to_string(refusal.amount) + "개예요. 개수를 맞춰 주세요.";
  }
  // Reached only for a kind outside the enumerators; it gives an empty message.
  return {};
}

Json presentSetup(const SetupUi& ui, bool settingsExist, bool fullscreen) {
  // Any step other than 1 shows step 2's part, while the label prints the raw step number.
  Json card = {{"progressLabel", "코트 설정 2단계 중 " + std::to_string(ui.step) + "단계"},
               {"secondLit", ui.step == 2},
               {"error", ui.error}};
  if (ui.step == 1) {
    card["step1"] = stepOne(ui, settingsExist);
  } else {
    card["step2"] = stepTwo(ui);
  }
  return {{"screen", {{"fullscreen", presentFullscreenToggle(fullscreen)}}}, {"card", card}};
}

Json presentPreviousEveningPrompt(const app::EveningState& state, const EveningDerived& derived,
                                  bool open) {
  if (!open) return nullptr;
  // Without settings, the date line falls back to the current time from the derived state.
  const domain::Millis startedAt =
      state.courtSettings ? state.courtSettings->sessionStartedAt : derived.now;
  return {{"dateLine", koreanLongDate(startedAt) + "에 시작한 운영 기록입니다."},
          {"players", std::to_string(state.roster.size())},
          {"liveGames", std::to_string(derived.liveCurrentGames)},
          {"waitingGames", std::to_string(derived.waitingGames)},
          {"courts", std::to_string(state.courtSettings ? state.courtSettings->count : 0)}};
}

Json presentBackupRestore(const std::optional<app::RestoreCandidate>& candidate) {
  if (!candidate) return nullptr;
  // The counts come from the candidate snapshot, not from the running state, so the dialog
  // describes what a restore would bring back.
  const auto figures = persistence::figuresOf(candidate->snapshot);
  return {{"revision", std::to_string(candidate->head.revision)},
          {"savedLine", domain::formatClockSeconds(candidate->head.createdAt) +
                            "에 저장된 코트 운영 상태를 발견했습니다."},
          {"players", std::to_string(figures.players)},
          {"liveGames", std::to_string(figures.liveGames)},
          {"waitingGames", std::to_string(figures.waitingGames)},
          {"completedGames", std::to_string(figures.completedGames)}};
}

}  // namespace plumora::screens
