#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/evening_state.h"
#include "app/matching_state.h"
#include "domain/json_codec.h"
#include "screens/evening_derived.h"

namespace plumora::screens {

// A registration waiting for the shuttle check-in's choice.
struct PendingRegistration {
  domain::Participant participant;
  bool remember = false;

  bool operator==(const PendingRegistration&) const = default;
};

// What only the roster screen keeps: the registration form, the saved-profile
// manager's selection and the shuttle-rule editor.
struct RosterUi {
  static constexpr std::size_t kLongestName = 12;

  std::string name;
  domain::Gender gender = domain::Gender::Man;
  domain::Grade grade = domain::Grade::C;
  bool remember = false;
  bool suggestionsOpen = false;
  bool profileManagerOpen = false;
  // Selected saved profiles, by id.
  std::vector<std::string> selectedProfiles;
  bool ruleEditorOpen = false;
  std::optional<double> editedMale;
  std::optional<double> editedFemale;
  std::optional<PendingRegistration> pending;

  bool operator==(const RosterUi&) const = default;
};

// The roster screen's regions, each a function of what it shows.

// The resume strip, or null while the board holds nothing.
domain::Json presentResumeStrip(const EveningDerived& derived);
// The name box and its suggestion list.
domain::Json presentNameField(const app::EveningState& state, const RosterUi& ui);
// The saved-profile manager, or null while no profile is saved.
domain::Json presentProfileManager(const app::EveningState& state, const RosterUi& ui);
// Gender, grade, the shuttle rule (or the personal notice), the remember box.
domain::Json presentRegistrationChoices(const app::EveningState& state, const RosterUi& ui);
// The form message line.
domain::Json presentFormMessage(const std::string& message);
// The roster card's head, the shuttle totals (collect evenings) and the grade board.
domain::Json presentRosterSummary(const app::EveningState& state, const EveningDerived& derived);
// The wait forecast, or the empty roster's note.
domain::Json presentRosterForecast(const app::EveningState& state, const EveningDerived& derived);
// One participant's card: counters, shuttle hand-in (collect evenings), status, removal.
// The two choices name their chosen value ("choice", "statusChoice"); their option
// lists are the same for every card and are presented once per chosen value.
domain::Json presentParticipantCard(const domain::Participant& participant,
                                    const std::string& counters, bool collectEvening);
inline constexpr const char* kExemptChoice = "exempt";
// "0개" to "12개" and "면제", the chosen one selected.
domain::Json presentShuttleChoices(const std::string& chosen);
// "대기 가능", "잠시 휴식", "귀가", the chosen one selected.
domain::Json presentStatusChoices(const std::string& chosen);
// A grade's heading and its men's and women's columns; null for a grade nobody has.
// The cards go into the columns as they were rendered.
domain::Json presentGradeGroup(domain::Grade grade, int men, int women);
// The next-step bar, the full-schedule bar and the action notice.
domain::Json presentRosterActions(const app::EveningState& state, const EveningDerived& derived,
                                  const app::MatchingState& matching, const std::string& notice);
// The shuttle check-in dialog, or null.
domain::Json presentCheckIn(const std::optional<PendingRegistration>& pending);

}  // namespace plumora::screens
