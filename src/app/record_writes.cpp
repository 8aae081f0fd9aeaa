#include "app/operator_session.h"
#include "persistence/evening_writes.h"

namespace plumora::app {

// Writes each record whose generation moved since it was last written. A refused write
// of these records is not reported: the next change of the record writes it whole
// again, and the board (which is reported) has its own check.
void OperatorSession::writeChangedRecords() {
  auto& store = services_.store;
  if (generations_.roster != written_.roster) {
    rosterWriter_.write(store, state_.roster);
    notifyChange();
  }
  if (generations_.shuttleRule != written_.shuttleRule) {
    persistence::writeShuttleRule(store, state_.shuttleRule);
  }
  if (generations_.completedGames != written_.completedGames) {
    historyWriter_.write(store, state_.completedGames, unreadableHistory_, historyUnchanged_);
    historyUnchanged_ = state_.completedGames.size();
  }
  if (generations_.savedProfiles != written_.savedProfiles) {
    persistence::writeSavedProfiles(store, state_.savedProfiles);
  }
  if (generations_.raffleWinners != written_.raffleWinners) {
    persistence::writeRaffleWinners(store, state_.raffleWinners);
  }
  // The view is stored only once the start is settled and while the wizard is closed;
  // `manual` is never stored.
  const bool viewStorable =
      startState_ == StartState::Ready && !setupOpen_ && view_ != OperatorView::Manual;
  if (generations_.view != written_.view && viewStorable) {
    persistence::writeOperatorView(store, view_);
  }
  const auto viewWritten = viewStorable ? generations_.view : written_.view;
  written_ = generations_;
  written_.view = viewWritten;
}

}  // namespace plumora::app
