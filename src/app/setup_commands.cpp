/*
 * Holds the court setup and evening-start commands: applying a setup, starting a fresh evening,
 * continuing a stored one, or asking which to do. Each command changes the session inside a single
 * run. Court settings are written only by the setup and by continuing, while a new evening removes
 * the evening's stored keys.
 */
#include "app/setup_commands.h"

#include "app/matching_job.h"
#include "app/operations_backup.h"
#include "domain/ids.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::app {

void OperatorSession::writeCourtSettings() {
  if (state_.courtSettings) persistence::writeCourtSettings(services_.store, *state_.courtSettings);
}

void OperatorSession::forgetEveningRecords() {
  persistence::removeEveningKeys(services_.store);
  // Marks the current roster and view generations as written, so they count as already written
  // after their keys are removed.
  written_.roster = generations_.roster;
  written_.view = generations_.view;
  notifyChange();
}

void applyCourtSetup(OperatorSession& session, const CourtSetup& setup, SetupPurpose purpose) {
  const auto& running = session.state().courtSettings;
  // Editing courts that are already running keeps the session's start time and id. A first setup,
  // or an edit with no settings yet, starts a new session from now.
  const bool keepsSession = purpose == SetupPurpose::Edit && running;
  CourtSettings settings;
  settings.count = setup.count;
  settings.numbers = setup.numbers;
  settings.shuttleMode = setup.shuttleMode;
  settings.sessionStartedAt = keepsSession ? running->sessionStartedAt : session.now();
  settings.sessionId = keepsSession ? running->sessionId
                                    : domain::makeId("session", session.now(), session.random());
  session.run([&] {
    session.replaceCourtSettings(std::move(settings));
    session.writeCourtSettings();
    // The board and pins are cleared even on an edit, because the games were arranged for the old
    // courts.
    session.replaceBoard(std::nullopt, {});
    session.replacePins({}, {});
    // The undo point holds a board made for the old courts; bringing it back after
    // the setup changed would put games on courts that may no longer exist.
    session.dismissUndo();
    session.setSetupOpen(false);
    session.setView(purpose == SetupPurpose::Edit ? OperatorView::Operations
                                                  : OperatorView::Players);
  });
}

void startNewEvening(OperatorSession& session) {
  // The matching job is cancelled first, outside the run, before the roster is emptied.
  session.matchingJobs().cancelCurrentJob();
  session.run([&] {
    session.backup().reset();
    session.replaceRoster({});
    session.replaceCourtSettings(std::nullopt);
    session.replaceBoard(std::nullopt, {});
    session.replacePins({}, {});
    session.replaceRaffleWinners({});
    session.dismissUndo();
    session.closeAlert();
    session.showNotice("");
    session.setView(OperatorView::Players);
    session.setSetupOpen(true);
    session.setStartState(StartState::Ready);
    // This comes last, after every record is reset. Saved profiles and completed games are not
    // replaced here.
    session.forgetEveningRecords();
  });
}

void continuePreviousEvening(OperatorSession& session) {
  session.run([&] {
    // Continuing writes the settings as they were loaded, since loading itself does not write
    // them.
    session.writeCourtSettings();
    session.setStartState(StartState::Ready);
    session.setView(OperatorView::Operations);
    session.showNotice("이전 운영 상태를 그대로 이어서 사용합니다.");
  });
}

void askNewEvening(OperatorSession& session) {
  // Without settings there is nothing to continue, so a new evening starts at once. Otherwise the
  // start prompt asks which to do.
  if (!session.state().courtSettings) {
    startNewEvening(session);
    return;
  }
  session.run([&] { session.setStartState(StartState::Prompt); });
}

}  // namespace plumora::app
