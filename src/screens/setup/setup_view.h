#pragma once

#include <optional>
#include <string>

#include "app/evening_state.h"
#include "app/operations_backup.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"
#include "screens/setup/court_numbering.h"

namespace plumora::screens {

inline constexpr int kFewestCourts = 1;

// What only the setup wizard keeps: its step, its fields and its error line.
struct SetupUi {
  int step = 1;
  // Limited to 1-20 on every change; a fraction stays until the step is submitted.
  double count = 2;
  domain::ShuttleMode shuttleMode = domain::ShuttleMode::Collect;
  NumberingMode numbering = NumberingMode::Range;
  std::optional<double> rangeStart = 1;
  std::optional<double> rangeEnd = 2;
  std::string customText = "1, 2";
  std::string error;
  // The running evening's setup is being changed: its session identity stays.
  bool editMode = false;

  bool operator==(const SetupUi&) const = default;
};

// The fields as the stored settings fill them at start-up (the numbering mode stays).
SetupUi setupFromSettings(SetupUi ui, const domain::CourtSettings& settings);
// The fields as the edit wizard opens on the running settings: step 1, edit mode, and
// the range tab when the numbers run on from the first.
SetupUi editSetup(SetupUi ui, const domain::CourtSettings& settings);

// The refusal in the wizard's words.
std::string numberingMessage(const NumberingRefusal& refusal);
inline constexpr const char* kCountMessage = "코트 수는 1개에서 20개 사이로 입력해 주세요.";

// The wizard's screen (brand, fullscreen toggle, footnote) and its card, one member
// each: "screen", "card".
domain::Json presentSetup(const SetupUi& ui, bool settingsExist, bool fullscreen);

// The previous-evening dialog, or null while the start is settled.
domain::Json presentPreviousEveningPrompt(const app::EveningState& state,
                                          const EveningDerived& derived, bool open);

// The restore dialog of a newer backup, or null while none waits.
domain::Json presentBackupRestore(const std::optional<app::RestoreCandidate>& candidate);

}  // namespace plumora::screens
