#pragma once

#include <vector>

#include "app/operator_session.h"

namespace plumora::app {

// The court setup the wizard collected, already checked.
struct CourtSetup {
  int count = 0;
  std::vector<int> numbers;
  domain::ShuttleMode shuttleMode = domain::ShuttleMode::Collect;
};

// Whether the setup begins an evening or changes the running one's courts.
enum class SetupPurpose { NewEvening, Edit };

// The evening's start and its court setup, as commands of the session. They change
// the session's records and flags only; the wizard's own fields are the screen's.

// Makes the setup the evening's court settings, written at once. A change keeps the
// session identity, a new evening gets one. The board and the pins are cleared even
// when the numbers did not change; roster, history and profiles stay. The wizard
// closes and the view becomes `operations` after a change, `players` otherwise.
void applyCourtSetup(OperatorSession& session, const CourtSetup& setup, SetupPurpose purpose);

// Cancels a running matching job, clears the evening (roster, settings, board, pins,
// undo point, raffle winners, the action notice, the backup's state) and its stored keys, keeps
// profiles, history and the shuttle rule, and opens the wizard on view `players`.
void startNewEvening(OperatorSession& session);

// Takes the stored evening as today's: the settings are written again unchanged.
void continuePreviousEvening(OperatorSession& session);

// The sidebar's "오늘 새 운영 시작": asks through the previous-evening dialog while
// court settings exist, else starts a new evening at once.
void askNewEvening(OperatorSession& session);

}  // namespace plumora::app
