/*
 * Handlers for the setup wizard, the previous-evening dialog and the backup dialog, gathered into
 * a table that SetupScreen::handle dispatches by action name. Most wizard handlers do nothing
 * unless the wizard is shown. They edit the screen's SetupUi and clear its error line, so a stale
 * message disappears on the next edit. Step 1 holds the count and the shuttle mode. setup-next
 * checks the count and moves on to step 2, where setup-apply turns the chosen numbering into court
 * numbers and hands them to app::applyCourtSetup. Starting or continuing an evening goes through
 * the session's commands.
 */
#include "screens/setup/setup_intents.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/intent_args.h"
#include "app/operations_backup.h"
#include "app/setup_commands.h"
#include "domain/number_list.h"
#include "screens/number_text.h"
#include "screens/setup/setup_screen.h"

namespace plumora::screens {
namespace {

using app::textArg;
using domain::Json;

// std::clamp keeps fractions, so a typed 2.5 stays 2.5 and is refused later by submitCount.
double limitedCount(double count) {
  return std::clamp(count, static_cast<double>(kFewestCourts),
                    static_cast<double>(domain::kMaxCourts));
}

// Wizard actions count only while the wizard is shown: a click that arrives after it
// closed changes nothing.
bool wizardShown(SetupScreen& screen) { return screen.context().session.setupOpen(); }

// The error is cleared because the count it complained about has just changed.
void setCount(SetupScreen& screen, double count) {
  screen.ui().count = limitedCount(count);
  screen.ui().error.clear();
}

void countDown(SetupScreen& screen, const Json&) {
  if (wizardShown(screen)) setCount(screen, screen.ui().count - 1);
}

void countUp(SetupScreen& screen, const Json&) {
  if (wizardShown(screen)) setCount(screen, screen.ui().count + 1);
}

// An empty box reads as 0 and so as one court; a number outside 1-20 is put back
// into the box as the limit.
void typeCount(SetupScreen& screen, const Json& args) {
  const auto text = textArg(args, "value");
  // The box is rewritten only when a number was read and the limit changed it. An empty or
  // unreadable box stays as typed, while the count holds the lower limit.
  if (!text || !wizardShown(screen)) return;
  const auto typed = numberFromText(*text);
  setCount(screen, typed.value_or(0));
  if (typed && *typed != screen.ui().count) {
    screen.context().setValue("#setup-count", numberText(screen.ui().count));
  }
}

void chooseShuttleMode(SetupScreen& screen, const Json& args) {
  // A missing mode reads as empty text. Any text that parseShuttleMode does not accept leaves the
  // mode unchanged.
  const auto mode = domain::parseShuttleMode(textArg(args, "mode").value_or(""));
  if (!mode || !wizardShown(screen)) return;
  screen.ui().shuttleMode = *mode;
}

// Builds the default list 1..count for the custom box, for example "1, 2, 3" style text for count
// 3, in whatever form joinedNumbers produces.
std::string courtList(int count) {
  std::vector<int> numbers;
  for (int n = 1; n <= count; ++n) numbers.push_back(n);
  return domain::joinedNumbers(numbers);
}

void submitCount(SetupScreen& screen, const Json&) {
  if (!wizardShown(screen)) return;
  SetupUi& ui = screen.ui();
  // Fractions can reach here through typeCount, so they are refused and the wizard stays on step
  // 1.
  if (std::trunc(ui.count) != ui.count || ui.count < kFewestCourts ||
      ui.count > domain::kMaxCourts) {
    ui.error = kCountMessage;
    return;
  }
  const int count = static_cast<int>(ui.count);
  if (ui.numbering == NumberingMode::Range && ui.rangeStart) {
    // The range end is moved so that the range has exactly count courts. For example, start 5 and
    // count 4 give end 8. Without a start the end is left as it is.
    ui.rangeEnd = *ui.rangeStart + count - 1;
  }
  // With stored settings, the custom text that was filled from them is kept. Only a first setup
  // gets the default 1..count list.
  if (!screen.context().session.state().courtSettings) ui.customText = courtList(count);
  ui.error.clear();
  ui.step = 2;
}

void returnUnchanged(SetupScreen& screen, const Json&) {
  auto& session = screen.context().session;
  // Returning without changes needs running settings to go back to, so the first setup cannot be
  // cancelled this way.
  if (!wizardShown(screen) || !session.state().courtSettings) return;
  screen.ui().editMode = false;
  session.run([&] { session.setSetupOpen(false); });
}

void backToCount(SetupScreen& screen, const Json&) {
  if (!wizardShown(screen)) return;
  screen.ui().step = 1;
  screen.ui().error.clear();
}

void chooseNumbering(SetupScreen& screen, const Json& args) {
  const auto mode = textArg(args, "mode");
  if (!mode || !wizardShown(screen)) return;
  // Any other mode text is ignored, and the error line is not cleared.
  if (*mode != "range" && *mode != "custom") return;
  screen.ui().numbering = *mode == "range" ? NumberingMode::Range : NumberingMode::Custom;
  screen.ui().error.clear();
}

void typeRangeStart(SetupScreen& screen, const Json& args) {
  const auto text = textArg(args, "value");
  if (!text || !wizardShown(screen)) return;
  // Unreadable text stores an empty value, which rangeCourtNumbers later refuses as BadRange.
  screen.ui().rangeStart = numberFromText(*text);
  screen.ui().error.clear();
}

void typeRangeEnd(SetupScreen& screen, const Json& args) {
  const auto text = textArg(args, "value");
  if (!text || !wizardShown(screen)) return;
  screen.ui().rangeEnd = numberFromText(*text);
  screen.ui().error.clear();
}

void typeCustomList(SetupScreen& screen, const Json& args) {
  const auto text = textArg(args, "value");
  if (!text || !wizardShown(screen)) return;
  screen.ui().customText = *text;
  screen.ui().error.clear();
}

void applySetup(SetupScreen& screen, const Json&) {
  // Applying is accepted only on step 2, after submitCount has checked the count, so the cast
  // below sees a whole number.
  if (!wizardShown(screen) || screen.ui().step != 2) return;
  SetupUi& ui = screen.ui();
  const int count = static_cast<int>(ui.count);
  const auto numbers = ui.numbering == NumberingMode::Range
                           ? rangeCourtNumbers(ui.rangeStart, ui.rangeEnd, count)
                           : customCourtNumbers(ui.customText, count);
  // A refusal keeps the wizard open on step 2 and shows the refusal's message.
  if (const auto* refusal = std::get_if<NumberingRefusal>(&numbers)) {
    ui.error = numberingMessage(*refusal);
    return;
  }
  // The purpose is read from editMode before the flag is cleared on the next lines.
  const auto purpose = ui.editMode ? app::SetupPurpose::Edit : app::SetupPurpose::NewEvening;
  ui.error.clear();
  ui.editMode = false;
  app::applyCourtSetup(screen.context().session,
                       {count, std::get<std::vector<int>>(numbers), ui.shuttleMode}, purpose);
  screen.context().scrollWindowToTop();
}

// Continue and start-new act only while the previous-evening dialog is open, so a late click
// changes nothing.
bool promptOpen(SetupScreen& screen) {
  return screen.context().session.startState() == app::StartState::Prompt;
}

void continueEvening(SetupScreen& screen, const Json&) {
  if (promptOpen(screen)) app::continuePreviousEvening(screen.context().session);
}

// The session starts the evening first, and then the wizard is reset to step 1 for it.
void startEvening(SetupScreen& screen) {
  app::startNewEvening(screen.context().session);
  screen.openForNewEvening();
  screen.context().scrollWindowToTop();
}

void startNewEvening(SetupScreen& screen, const Json&) {
  if (promptOpen(screen)) startEvening(screen);
}

// The sidebar: with settings the previous-evening dialog decides, else a new evening
// starts at once.
void askNewEvening(SetupScreen& screen, const Json&) {
  auto& session = screen.context().session;
  // Ignored while the wizard or the dialog is already showing, so a repeated sidebar click does
  // not open a second one.
  if (session.setupOpen() || promptOpen(screen)) return;
  // With no settings there is nothing to continue, so the dialog is skipped.
  if (!session.state().courtSettings) {
    startEvening(screen);
    return;
  }
  app::askNewEvening(session);
}

// A restore that brought court settings back fills the setup form with them.
void restoreBackup(SetupScreen& screen, const Json&) {
  auto& backup = screen.context().session.backup();
  if (!backup.restore()) return;
  screen.fillFromStored();
  // Clearing editMode makes a following apply run as NewEvening, not Edit.
  screen.ui().editMode = false;
}

void keepCurrentState(SetupScreen& screen, const Json&) {
  screen.context().session.backup().keepCurrent();
}

void editCourtSetup(SetupScreen& screen, const Json&) {
  auto& session = screen.context().session;
  // Editing needs running settings and a closed wizard. The fields are filled from those settings
  // before the session opens the wizard.
  if (session.setupOpen() || !session.state().courtSettings) return;
  screen.openForEdit();
  session.run([&] { session.setSetupOpen(true); });
}

// Each entry pairs an action name, as the templates send it, with its handler.
constexpr Intent<SetupScreen> kSetupIntents[] = {
    {"setup-count-down", countDown},
    {"setup-count-up", countUp},
    {"setup-count", typeCount},
    {"setup-shuttle-mode", chooseShuttleMode},
    {"setup-next", submitCount},
    {"setup-cancel", returnUnchanged},
    {"setup-back", backToCount},
    {"setup-numbering", chooseNumbering},
    {"setup-range-start", typeRangeStart},
    {"setup-range-end", typeRangeEnd},
    {"setup-custom", typeCustomList},
    {"setup-apply", applySetup},
    {"continue-previous-evening", continueEvening},
    {"start-new-evening", startNewEvening},
    {"ask-new-evening", askNewEvening},
    {"edit-court-setup", editCourtSetup},
    {"restore-backup", restoreBackup},
    {"keep-current-state", keepCurrentState},
};

}  // namespace

// The span views the static table, so it stays valid for the program's whole run.
std::span<const Intent<SetupScreen>> setupIntents() { return kSetupIntents; }

}  // namespace plumora::screens
