/*
 * Implements SetupScreen's members: filling its SetupUi from the session's stored court settings,
 * resetting that state for a new evening, rendering its regions and routing actions. Rendering
 * reads the session state and ui_ afresh on each call and passes them through the presenters in
 * setup_view. Actions go through the setup intent table, whose handlers use ui() and context() to
 * reach the same state.
 */
#include "screens/setup/setup_screen.h"

#include "app/operations_backup.h"
#include "screens/setup/setup_intents.h"

namespace plumora::screens {

void SetupScreen::fillFromStored() {
  // Without stored settings the fields keep their current values.
  if (const auto& settings = context_.session.state().courtSettings) {
    ui_ = setupFromSettings(ui_, *settings);
  }
}

void SetupScreen::openForEdit() {
  if (const auto& settings = context_.session.state().courtSettings) {
    ui_ = editSetup(ui_, *settings);
  }
}

void SetupScreen::openForNewEvening() {
  ui_.step = 1;
  ui_.editMode = false;
  ui_.error.clear();
}

std::vector<app::Region> SetupScreen::regions(const render::TemplateSet& templates) {
  const bool settingsExist = context_.session.state().courtSettings.has_value();
  const domain::Json view = presentSetup(ui_, settingsExist, context_.fullscreen);
  // The card's target, console-body, is the id of the first region, so the body is listed before
  // the card.
  return {{"console-body", "operator-main", templates.render("setup_screen", view["screen"])},
          {"setup-card", "console-body", templates.render("setup_card", view["card"])}};
}

app::Region SetupScreen::promptRegion(const render::TemplateSet& templates) {
  // The dialog is built only in the Prompt start state. Otherwise the template gets a null prompt,
  // so true is passed below.
  const bool open = context_.session.startState() == app::StartState::Prompt;
  const domain::Json prompt =
      open ? presentPreviousEveningPrompt(context_.session.state(), context_.derived(), true)
           : domain::Json(nullptr);
  return {"console-prompt", "operator-main",
          templates.render("setup_prompt", {{"prompt", prompt}})};
}

app::Region SetupScreen::backupRegion(const render::TemplateSet& templates) {
  const domain::Json restore = presentBackupRestore(context_.session.backup().candidate());
  return {"console-backup", "operator-main",
          templates.render("setup_backup", {{"restore", restore}})};
}

bool SetupScreen::handle(std::string_view action, const domain::Json& args) {
  // Returns what dispatchIntent returns for this action.
  return dispatchIntent(setupIntents(), *this, action, args);
}

}  // namespace plumora::screens
