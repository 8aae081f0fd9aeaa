/*
 * Handles the roster view's page actions. Each handler reads its string arguments, changes the
 * screen's form state or calls a session command, and words the outcome on the roster message
 * line. The table at the end maps action names to handlers, and rosterIntents exposes it for
 * dispatch. On evenings that collect shuttles, registration takes two steps: registerParticipant
 * parks the prepared participant as pending, and checkIn or cancelCheckIn then resolves it. On
 * other evenings it finishes at once as exempt. Handlers that change the form also write or focus
 * the page's name box, because the page keeps its own copy of the text.
 */
#include "screens/roster/roster_intents.h"

#include <algorithm>

#include "app/intent_args.h"
#include "app/matching_commands.h"
#include "app/roster_commands.h"
#include "domain/text.h"
#include "screens/number_text.h"
#include "screens/roster/roster_messages.h"
#include "screens/roster/roster_screen.h"

namespace plumora::screens {
namespace {

using app::textArg;
using domain::Json;

constexpr const char* kNameBox = "#roster-name";

app::OperatorSession& sessionOf(RosterScreen& screen) { return screen.context().session; }

void say(RosterScreen& screen, std::string message) {
  sessionOf(screen).setRosterMessage(std::move(message));
}

// Texts and checkboxes arrive as the page reads them.
std::optional<bool> checkedArg(const Json& args) {
  const auto value = textArg(args, "value");
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

void typeName(RosterScreen& screen, const Json& args) {
  const auto text = textArg(args, "value");
  if (!text) return;
  // The name is cut to kLongestName characters before the comparison, so typing past the limit
  // changes nothing. Any input opens the suggestions, but only a real change clears the remember
  // choice and the message.
  const std::string name = domain::firstCharacters(*text, RosterUi::kLongestName);
  RosterUi& ui = screen.ui();
  ui.suggestionsOpen = true;
  if (name == ui.name) return;
  ui.name = name;
  ui.remember = false;
  say(screen, "");
}

void openSuggestions(RosterScreen& screen, const Json&) { screen.ui().suggestionsOpen = true; }

void loadSuggestion(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "profile");
  if (!id) return;
  const auto profile = app::useSavedProfile(sessionOf(screen), *id);
  // When useSavedProfile returns nothing, the form stays exactly as it was.
  if (!profile) return;
  RosterUi& ui = screen.ui();
  ui.name = profile->name;
  ui.gender = profile->gender;
  ui.grade = profile->grade;
  // A profile loaded from storage is already saved, so remember starts checked.
  ui.remember = true;
  ui.suggestionsOpen = false;
  // Writes the box on the page too; otherwise the page would go on showing the old typed text.
  screen.context().setValue(kNameBox, ui.name);
  say(screen, suggestionLoadedMessage(*profile));
}

void chooseGender(RosterScreen& screen, const Json& args) {
  // A missing argument reaches the parser as an empty string, and whatever parseGender refuses
  // leaves the current choice unchanged.
  if (const auto gender = domain::parseGender(textArg(args, "gender").value_or(""))) {
    screen.ui().gender = *gender;
  }
}

void chooseGrade(RosterScreen& screen, const Json& args) {
  if (const auto grade = domain::parseGrade(textArg(args, "grade").value_or(""))) {
    screen.ui().grade = *grade;
  }
}

void setRemember(RosterScreen& screen, const Json& args) {
  if (const auto checked = checkedArg(args)) screen.ui().remember = *checked;
}

// The form after a finished registration: ready for the next person.
void finish(RosterScreen& screen, domain::Participant participant, domain::ShuttleStatus choice,
            bool remember) {
  auto& session = sessionOf(screen);
  // The form is reset after the session command. The message is worded from the participant the
  // command returns rather than the one passed in, so it shows what the session stored.
  const auto added = app::finishRegistration(session, std::move(participant), choice, remember);
  RosterUi& ui = screen.ui();
  ui.name.clear();
  ui.remember = false;
  ui.suggestionsOpen = false;
  ui.pending.reset();
  // Clearing and focusing the name box lets the next person be typed at once.
  screen.context().setValue(kNameBox, "");
  screen.context().focus(kNameBox);
  say(screen, registeredMessage(added, app::isCollectEvening(session.state())));
}

void registerParticipant(RosterScreen& screen, const Json&) {
  RosterUi& ui = screen.ui();
  auto& session = sessionOf(screen);
  // Nothing happens while a check-in is pending or before court settings exist, so a second click
  // cannot queue a second participant.
  if (ui.pending || !session.state().courtSettings) return;
  auto prepared = app::prepareRegistration(session, {ui.name, ui.gender, ui.grade});
  // A refusal keeps the typed name and puts focus back in the box so it can be corrected.
  if (const auto* refusal = std::get_if<app::RegistrationRefusal>(&prepared)) {
    say(screen, registrationRefusalMessage(*refusal));
    screen.context().focus(kNameBox);
    return;
  }
  auto participant = std::get<domain::Participant>(std::move(prepared));
  ui.suggestionsOpen = false;
  // On a collecting evening the participant waits as pending until the check-in dialog supplies a
  // shuttle status; the registration is stored only in finish.
  if (app::isCollectEvening(session.state())) {
    ui.pending = PendingRegistration{std::move(participant), ui.remember};
    return;
  }
  // Evenings that don't collect shuttles register immediately, with Exempt status.
  finish(screen, std::move(participant), domain::ShuttleStatus::Exempt, ui.remember);
}

void checkIn(RosterScreen& screen, const Json& args) {
  const auto choice = domain::parseShuttleStatus(textArg(args, "choice").value_or(""));
  auto& pending = screen.ui().pending;
  // A check-in with no pending registration, or with a choice parseShuttleStatus refuses, is
  // ignored.
  if (!choice || !pending) return;
  // Uses the remember flag captured when Register was pressed, not the checkbox as it is now.
  PendingRegistration registration = std::move(*pending);
  pending.reset();
  finish(screen, std::move(registration.participant), *choice, registration.remember);
}

void cancelCheckInIntent(RosterScreen& screen, const Json&) { cancelCheckIn(screen); }

void toggleRuleEditor(RosterScreen& screen, const Json&) {
  RosterUi& ui = screen.ui();
  ui.ruleEditorOpen = !ui.ruleEditorOpen;
  // Opening the editor reloads the current rule into the edit fields, which discards earlier
  // unapplied edits; closing it leaves them as they are.
  if (ui.ruleEditorOpen) {
    const auto& rule = sessionOf(screen).state().shuttleRule;
    ui.editedMale = rule.male;
    ui.editedFemale = rule.female;
  }
}

void editRuleMale(RosterScreen& screen, const Json& args) {
  if (const auto text = textArg(args, "value")) screen.ui().editedMale = numberFromText(*text);
}

void editRuleFemale(RosterScreen& screen, const Json& args) {
  if (const auto text = textArg(args, "value")) screen.ui().editedFemale = numberFromText(*text);
}

void applyRule(RosterScreen& screen, const Json&) {
  RosterUi& ui = screen.ui();
  if (!ui.ruleEditorOpen) return;
  // An empty edit field counts as 0. The message quotes the rule that applyShuttleRule returns,
  // which is the rule the session actually applied.
  const auto rule = app::applyShuttleRule(sessionOf(screen), ui.editedMale.value_or(0),
                                          ui.editedFemale.value_or(0));
  ui.ruleEditorOpen = false;
  say(screen, "오늘 셔틀콕 기준을 남자 " + std::to_string(rule.male) + "개 · 여자 " +
                  std::to_string(rule.female) + "개로 적용했어요.");
}

void toggleProfileManager(RosterScreen& screen, const Json&) {
  screen.ui().profileManagerOpen = !screen.ui().profileManagerOpen;
}

std::vector<std::string> selectableIds(RosterScreen& screen) {
  const auto& state = sessionOf(screen).state();
  std::vector<std::string> ids;
  for (const auto* profile : domain::selectableProfiles(state.savedProfiles, state.roster)) {
    ids.push_back(profile->id);
  }
  return ids;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void toggleAllProfiles(RosterScreen& screen, const Json&) {
  const auto selectable = selectableIds(screen);
  auto& selected = screen.ui().selectedProfiles;
  // With no selectable profile, allSelected is false and the selection becomes the empty
  // selectable list. Otherwise, a full selection clears, and anything less becomes exactly the
  // selectable ids, which drops selected ids that are no longer selectable.
  const bool allSelected =
      !selectable.empty() && std::all_of(selectable.begin(), selectable.end(),
                                         [&](const auto& id) { return contains(selected, id); });
  selected = allSelected ? std::vector<std::string>{} : selectable;
}

void toggleProfile(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "profile");
  const auto checked = checkedArg(args);
  // Ignored unless the id is selectable now. Erasing before the push keeps at most one entry per
  // id, whatever order the clicks come in.
  if (!id || !checked || !contains(selectableIds(screen), *id)) return;
  auto& selected = screen.ui().selectedProfiles;
  std::erase(selected, *id);
  if (*checked) selected.push_back(*id);
}

void addSelectedProfiles(RosterScreen& screen, const Json&) {
  auto& session = sessionOf(screen);
  const auto added = app::addSavedProfilesToRoster(session, screen.ui().selectedProfiles);
  // When nothing is added, the selection is kept so the operator can adjust it.
  if (added == 0) {
    say(screen, kNothingSelectedMessage);
    return;
  }
  screen.ui().selectedProfiles.clear();
  say(screen, savedProfilesAddedMessage(added, app::isCollectEvening(session.state())));
}

void deleteProfile(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "profile");
  if (!id) return;
  const auto deleted = app::deleteSavedProfile(sessionOf(screen), *id);
  if (!deleted) return;
  std::erase(screen.ui().selectedProfiles, *id);
  say(screen, deleted->name + "님의 저장 정보만 이 기기에서 삭제했어요.");
}

void deleteAllProfiles(RosterScreen& screen, const Json&) {
  auto& session = sessionOf(screen);
  if (session.state().savedProfiles.empty()) return;
  // A refused confirmation leaves the profiles and the form untouched.
  if (!screen.context().services.dialogs.confirm(kDeleteAllProfilesQuestion)) return;
  app::deleteAllSavedProfiles(session);
  screen.ui().selectedProfiles.clear();
  // The suggestions close, since they were drawn from the profiles just deleted.
  screen.ui().suggestionsOpen = false;
  say(screen, kAllProfilesDeletedMessage);
}

void changeContribution(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "participant");
  const auto value = textArg(args, "value");
  if (!id || !value) return;
  std::optional<int> count;
  // The literal value exempt becomes an empty count; anything else must parse as an integer, or
  // the action is dropped.
  if (*value != "exempt") {
    const auto number = app::intArg(args, "value");
    if (!number) return;
    count = *number;
  }
  if (const auto changed = app::changeContribution(sessionOf(screen), *id, count)) {
    say(screen, contributionMessage(*changed));
  }
}

void changeStatus(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "participant");
  const auto status = domain::parseParticipantStatus(textArg(args, "value").value_or(""));
  if (!id || !status) return;
  if (const auto changed = app::changeStatus(sessionOf(screen), *id, *status)) {
    say(screen, statusMessage(*changed));
  }
}

void removeParticipant(RosterScreen& screen, const Json& args) {
  const auto id = textArg(args, "participant");
  if (!id) return;
  if (const auto removed = app::removeParticipant(sessionOf(screen), *id)) {
    say(screen, removed->name + "님을 명단에서 제외했어요.");
  }
}

void clearRoster(RosterScreen& screen, const Json&) {
  auto& session = sessionOf(screen);
  // An empty roster skips the confirmation entirely.
  if (session.state().roster.empty()) return;
  if (!screen.context().services.dialogs.confirm(kClearRosterQuestion)) return;
  app::clearRoster(session);
  say(screen, kRosterClearedMessage);
}

void returnToBoard(RosterScreen& screen, const Json&) {
  auto& session = sessionOf(screen);
  session.run([&] {
    session.setView(app::OperatorView::Operations);
    session.showNotice(kBackToBoardNotice);
  });
  screen.context().scrollWindowToTop();
}

// Both run as matching jobs; a success switches to the board.
void matchCurrentGames(RosterScreen& screen, const Json&) {
  sessionOf(screen).matching().automaticRematch();
}

void planFullSchedule(RosterScreen& screen, const Json&) {
  sessionOf(screen).matching().fullAutomaticSchedule(screen.context().services.dialogs);
}

// The direct-game editor opens in view `manual`.
void openDirectMatch(RosterScreen& screen, const Json&) {
  // Does nothing when the board has no direct-editor callback set.
  if (const auto& open = screen.context().board.openDirectEditor) open();
}

// Action names as the templates send them; dispatchIntent looks handlers up in this table by name.
constexpr Intent<RosterScreen> kRosterIntents[] = {
    {"roster-name", typeName},
    {"open-suggestions", openSuggestions},
    {"load-suggestion", loadSuggestion},
    {"set-gender", chooseGender},
    {"set-grade", chooseGrade},
    {"set-remember", setRemember},
    {"register", registerParticipant},
    {"check-in", checkIn},
    {"cancel-check-in", cancelCheckInIntent},
    {"toggle-rule-editor", toggleRuleEditor},
    {"rule-male", editRuleMale},
    {"rule-female", editRuleFemale},
    {"apply-rule", applyRule},
    {"toggle-profile-manager", toggleProfileManager},
    {"toggle-all-profiles", toggleAllProfiles},
    {"toggle-profile", toggleProfile},
    {"add-selected-profiles", addSelectedProfiles},
    {"delete-profile", deleteProfile},
    {"delete-all-profiles", deleteAllProfiles},
    {"set-contribution", changeContribution},
    {"set-status", changeStatus},
    {"remove-participant", removeParticipant},
    {"clear-roster", clearRoster},
    {"return-to-board", returnToBoard},
    {"match-current-games", matchCurrentGames},
    {"plan-full-schedule", planFullSchedule},
    {"open-direct-match", openDirectMatch},
};

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const Intent<RosterScreen>> rosterIntents() { return kRosterIntents; }

void cancelCheckIn(RosterScreen& screen) {
  // Focus returns to the name box, where the kept name can be edited or registered again.
  screen.ui().pending.reset();
  screen.context().focus(kNameBox);
}

}  // namespace plumora::screens
