/*
 * Turns the evening state, its derived figures and the roster form into the JSON views the roster
 * templates render. Each present function builds the view for one region or card, and those that
 * return null leave their part undrawn. Counts arrive as ready-made strings with their unit word,
 * and shuttle parts appear only on collecting evenings. The roster screen calls these from its
 * regions and its card cache, and nothing here changes state.
 */
#include "screens/roster/roster_view.h"

#include <algorithm>
#include <cmath>

#include "app/roster_commands.h"
#include "domain/enums.h"
#include "domain/roster_rules.h"
#include "domain/text.h"
#include "screens/direct_editor/direct_editor_rules.h"
#include "screens/frame/frame_view.h"
#include "screens/number_text.h"

namespace plumora::screens {
namespace {

using domain::Gender;
using domain::Json;
using domain::Participant;
using domain::ParticipantStatus;
using domain::ShuttleStatus;

// Milliseconds in a minute, used to turn the typical game length into minutes.
constexpr domain::Millis kMinute = 60000;
// Every gender other than Man gets the W badge.
std::string genderBadge(Gender gender) { return gender == Gender::Man ? "M" : "W"; }

std::string count(int n, const char* unit) { return std::to_string(n) + unit; }

bool isSelected(const RosterUi& ui, const std::string& profileId) {
  return std::find(ui.selectedProfiles.begin(), ui.selectedProfiles.end(), profileId) !=
         ui.selectedProfiles.end();
}

Json profileRow(const domain::SavedPlayerProfile& profile, bool selectable, bool selected) {
  Json row = {{"id", profile.id},
              {"name", profile.name},
              {"badge", genderBadge(profile.gender)},
              {"grade", domain::gradeLabel(profile.grade)},
              {"selectable", selectable},
              {"selected", selected}};
  // Rows that selectableProfiles left out carry gender and grade text as registeredDetail.
  if (!selectable) {
    row["registeredDetail"] =
        std::string(domain::storedForm(profile.gender)) + " · " + domain::gradeLabel(profile.grade);
  }
  return row;
}

Json shuttleTotals(const app::EveningState& state, const EveningDerived& derived) {
  const auto& figures = derived.shuttle;
  // Any positive shortage switches the look and the line. The line says play still goes ahead, so
  // a shortage disables nothing in this view.
  const bool short_ = figures.shortage > 0;
  return {{"rule", "남 " + count(state.shuttleRule.male, "개") + " · 여 " +
                       count(state.shuttleRule.female, "개") + " 기준"},
          {"required", std::to_string(figures.required)},
          {"submitted", std::to_string(figures.submitted)},
          {"shortage", std::to_string(figures.shortage)},
          {"look", short_ ? "shortage" : "ready"},
          {"line", short_ ? "부족한 수량이 있지만 참가와 경기 시작은 그대로 진행할 수 있어요."
                          : "필요한 셔틀콕이 모두 준비됐어요."}};
}

std::string capacityText(const app::EveningState& state, const EveningDerived& derived) {
  const int courts = state.courtSettings ? state.courtSettings->count : 0;
  // Equal to the court count, it reads as every court; a smaller positive count names the number;
  // zero shows the four-player minimum. Without court settings, courts is 0, so a positive count
  // takes the second branch.
  if (derived.fillableCourts > 0 && derived.fillableCourts == courts) return "모든 코트 매칭 가능";
  if (derived.fillableCourts > 0) return count(derived.fillableCourts, "개 코트 매칭 가능");
  return "복식 규칙에 맞는 4명부터 가능";
}

Json gradeBoard(const app::EveningState& state, const EveningDerived& derived) {
  Json rows = Json::array();
  for (const auto grade : domain::kAllGrades) {
    // Indexed by the grade's enum value, so derived.grades is read in enum order, one entry per
    // grade.
    const GradeCounts& counts = derived.grades[static_cast<std::size_t>(grade)];
    rows.push_back({{"grade", domain::gradeLabel(grade)},
                    {"men", count(counts.men, "명")},
                    {"women", count(counts.women, "명")}});
  }
  return {{"rows", std::move(rows)},
          {"available", "대기 가능 남 " + count(derived.availableMen, "명") + " · 여 " +
                            count(derived.availableWomen, "명")},
          {"capacity", capacityText(state, derived)}};
}

Json waitForecast(const EveningDerived& derived) {
  // The typical game length in whole minutes, at least 1. For example, 90000 ms gives llround(1.5)
  // = 2, while 20000 ms rounds to 0 and is raised to 1.
  const auto minutes =
      std::max<long long>(1, std::llround(static_cast<double>(derived.typicalGameMs) / kMinute));
  Json entries = Json::array();
  int order = 0;
  for (const auto& entry : derived.waitForecast) {
    // Pre-increment numbers the entries from 1.
    entries.push_back({{"order", std::to_string(++order)},
                       {"name", entry.player.name},
                       {"detail", entry.detail},
                       {"label", entry.label},
                       {"look", entry.scheduled ? "scheduled" : "pending"}});
  }
  const bool empty = entries.empty();
  return {{"badge", "평균 " + std::to_string(minutes) + "분 경기"},
          {"entries", std::move(entries)},
          {"empty", empty}};
}

Json genderColumn(const char* badge, const char* word, int size) {
  return {{"badge", badge}, {"word", word}, {"count", count(size, "명")}, {"empty", size == 0}};
}

}  // namespace

Json presentResumeStrip(const EveningDerived& derived) {
  if (!derived.boardHasContent) return nullptr;
  return {{"line", "현재 경기 " + std::to_string(derived.readyOrPlayingCourts) +
                       "코트 · 대기게임 " + std::to_string(derived.waitingGames) +
                       "개를 그대로 이어갑니다."}};
}

Json presentNameField(const app::EveningState& state, const RosterUi& ui) {
  Json suggestions = Json::array();
  // Suggestions are looked up only while the list is open; a closed list stays empty, so expanded
  // is false.
  if (ui.suggestionsOpen) {
    for (const auto* profile :
         domain::profileSuggestions(state.savedProfiles, state.roster, ui.name)) {
      suggestions.push_back({{"id", profile->id},
                             {"name", profile->name},
                             {"badge", genderBadge(profile->gender)},
                             {"grade", domain::gradeLabel(profile->grade)}});
    }
  }
  const bool shown = !suggestions.empty();
  return {{"name", ui.name},
          {"expanded", shown},
          {"suggestions", std::move(suggestions)},
          {"maxLength", std::to_string(RosterUi::kLongestName)}};
}

Json presentProfileManager(const app::EveningState& state, const RosterUi& ui) {
  if (state.savedProfiles.empty()) return nullptr;
  const auto selectable = domain::selectableProfiles(state.savedProfiles, state.roster);
  std::size_t selectedSelectable = 0;
  Json rows = Json::array();
  for (const auto& profile : state.savedProfiles) {
    // The comparison is by address, so a profile counts only if selectableProfiles returned a
    // pointer to that very element of state.savedProfiles.
    const bool canSelect =
        std::find(selectable.begin(), selectable.end(), &profile) != selectable.end();
    // Selected ids that are no longer selectable are neither shown as selected nor counted, so the
    // add button and the counts ignore them.
    const bool selected = canSelect && isSelected(ui, profile.id);
    if (selected) ++selectedSelectable;
    rows.push_back(profileRow(profile, canSelect, selected));
  }
  // All selected needs at least one selectable profile, the same rule toggleAllProfiles uses, so
  // the label and the toggle agree.
  const bool allSelected = !selectable.empty() && selectedSelectable == selectable.size();
  return {{"count", std::to_string(state.savedProfiles.size())},
          {"open", ui.profileManagerOpen},
          {"toggleAllLabel", allSelected ? "전체 해제" : "전체 선택"},
          {"selectableCount", std::to_string(selectable.size()) + "명"},
          {"toggleAllDisabled", selectable.empty()},
          {"allSelected", allSelected},
          {"selectedCount", std::to_string(selectedSelectable)},
          {"addDisabled", selectedSelectable == 0},
          {"rows", std::move(rows)}};
}

Json presentRegistrationChoices(const app::EveningState& state, const RosterUi& ui) {
  Json grades = Json::array();
  for (const auto grade : domain::kAllGrades) {
    grades.push_back({{"value", std::string(domain::storedForm(grade))},
                      {"label", domain::gradeLabel(grade)},
                      {"chosen", grade == ui.grade}});
  }
  Json choices = {{"male", ui.gender == Gender::Man},
                  {"female", ui.gender == Gender::Woman},
                  {"grades", std::move(grades)},
                  {"remember", ui.remember}};
  // Collecting evenings show the rule and its editor; other evenings get only the personal flag.
  if (app::isCollectEvening(state)) {
    Json rule = {{"text", "남자 " + count(state.shuttleRule.male, "개") + " · 여자 " +
                              count(state.shuttleRule.female, "개")},
                 {"editorOpen", ui.ruleEditorOpen}};
    if (ui.ruleEditorOpen) {
      // The edit fields show the unapplied numbers the operator typed, not the rule in force.
      rule["editMale"] = numberText(ui.editedMale);
      rule["editFemale"] = numberText(ui.editedFemale);
    }
    choices["collect"] = std::move(rule);
  } else {
    choices["personal"] = true;
  }
  return choices;
}

Json presentFormMessage(const std::string& message) {
  // An empty message falls back to the standing line about where the data is kept.
  return {
      {"text", message.empty() ? "오늘 명단과 경기 기록은 이 브라우저에만 저장됩니다." : message}};
}

Json presentRosterSummary(const app::EveningState& state, const EveningDerived& derived) {
  Json summary = {{"size", std::to_string(state.roster.size())},
                  {"clearDisabled", state.roster.empty()},
                  {"gradeBoard", gradeBoard(state, derived)},
                  {"shuttle", nullptr}};
  // The shuttle totals stay null unless the evening collects shuttles.
  if (app::isCollectEvening(state)) summary["shuttle"] = shuttleTotals(state, derived);
  return summary;
}

Json presentRosterForecast(const app::EveningState& state, const EveningDerived& derived) {
  // An empty roster skips the forecast entirely.
  if (state.roster.empty()) return {{"emptyRoster", true}};
  return {{"forecast", waitForecast(derived)}};
}

Json presentParticipantCard(const Participant& participant, const std::string& counters,
                            bool collect) {
  // The first character of the name serves as the avatar initial, and the two labels name the
  // participant for the status select and the remove button.
  Json card = {{"id", participant.id},
               {"name", participant.name},
               {"initial", domain::firstCharacters(participant.name, 1)},
               {"colour", std::string(domain::genderColour(participant.gender))},
               {"counters", counters},
               {"dimmed", participant.status != ParticipantStatus::Available},
               {"statusLabel", participant.name + " 참가 상태"},
               {"statusChoice", std::string(domain::storedForm(participant.status))},
               {"removeLabel", participant.name + " 참가자 삭제"},
               {"shuttle", nullptr}};
  if (collect) {
    const bool exempt = participant.shuttleStatus == ShuttleStatus::Exempt;
    // An exempt participant shows an exemption chip, anyone else submitted/required, such as 2/3.
    // The choice value uses the same strings as the options from presentShuttleChoices, so the
    // right one is selected.
    card["shuttle"] = {{"chip", exempt ? std::string("콕 면제")
                                       : "콕 " + std::to_string(participant.shuttleSubmitted) +
                                             "/" + std::to_string(participant.shuttleRequired)},
                       {"label", participant.name + " 셔틀콕 제출 수량"},
                       {"choice", exempt ? std::string(kExemptChoice)
                                         : std::to_string(participant.shuttleSubmitted)}};
  }
  return card;
}

Json presentShuttleChoices(const std::string& chosen) {
  Json options = Json::array();
  // Offers 0 through kMaxShuttles inclusive, then exempt; a chosen value outside that set selects
  // nothing.
  for (int n = 0; n <= domain::kMaxShuttles; ++n) {
    const std::string value = std::to_string(n);
    options.push_back({{"value", value}, {"label", count(n, "개")}, {"selected", value == chosen}});
  }
  options.push_back(
      {{"value", kExemptChoice}, {"label", "면제"}, {"selected", chosen == kExemptChoice}});
  return {{"options", std::move(options)}};
}

Json presentStatusChoices(const std::string& chosen) {
  Json options = Json::array();
  // Only these three statuses are offered, in this order.
  for (const auto value :
       {ParticipantStatus::Available, ParticipantStatus::Resting, ParticipantStatus::Left}) {
    const std::string stored(domain::storedForm(value));
    options.push_back({{"value", stored},
                       {"label", std::string(domain::label(value))},
                       {"selected", stored == chosen}});
  }
  return {{"options", std::move(options)}};
}

Json presentGradeGroup(domain::Grade grade, int men, int women) {
  // A grade with nobody yields null, which groupRegion turns into an empty region.
  if (men + women == 0) return nullptr;
  return {{"grade", domain::gradeLabel(grade)},
          {"count", count(men + women, "명")},
          {"men", genderColumn("M", "남자", men)},
          {"women", genderColumn("W", "여자", women)}};
}

Json presentRosterActions(const app::EveningState& state, const EveningDerived& derived,
                          const app::MatchingState& matching, const std::string& notice) {
  const int fillable = derived.fillableCourts;
  // Direct games need only kFewestForDirectGames registered players. Matching and full scheduling
  // need a fillable court and an idle matching job.
  const bool enoughPlayers = state.roster.size() >= kFewestForDirectGames;
  const bool canMatch = fillable > 0 && !matching.busy;
  // Ready when either path is open, so a roster big enough for direct games is ready even without
  // a fillable court.
  Json actions = {{"ready", fillable > 0 || enoughPlayers},
                  {"headline", fillable > 0 ? count(fillable, "개 코트의 게임을 만들 수 있어요")
                                            : "남복·여복·혼복이 가능한 4명이 필요해요"},
                  {"matchLabel", app::jobButtonLabel(matching, "게임 매칭하기")},
                  {"busy", matching.busy},
                  {"matchDisabled", !canMatch},
                  {"directDisabled", !enoughPlayers},
                  {"rounds", presentRounds(matching.waitingRounds)},
                  {"roundsDisabled", matching.busy},
                  {"scheduleLabel", app::jobButtonLabel(matching, "전체 자동 편성")},
                  {"scheduleDisabled", !canMatch}};
  // The notice key is set only when there is text to show.
  if (!notice.empty()) actions["notice"] = notice;
  return actions;
}

Json presentCheckIn(const std::optional<PendingRegistration>& pending) {
  // Null while nothing is pending, matching the empty check-in region.
  if (!pending) return nullptr;
  const Participant& participant = pending->participant;
  // The required count is built once and reused in the confirm label, so the button names the same
  // amount as the dialog.
  const std::string required = count(participant.shuttleRequired, "개");
  return {{"detail", std::string(domain::storedForm(participant.gender)) + " · " +
                         domain::gradeLabel(participant.grade)},
          {"name", participant.name + "님"},
          {"required", required},
          {"confirmLabel", required + " 제출 완료"}};
}

}  // namespace plumora::screens
