#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "domain/records.h"
#include "persistence/operations_snapshot.h"
#include "platform/random.h"

namespace plumora::persistence {

// The evening a snapshot gives back, ready to replace the running one's records.
struct RestoredEvening {
  std::vector<domain::Participant> roster;
  domain::CourtSettings courtSettings;
  // The snapshot held settings of its own (the setup form then takes them).
  bool settingsRestored = false;
  std::optional<std::vector<domain::CourtMatch>> matches;
  domain::CourtQueues queues;
  std::vector<domain::CompletedGame> completedGames;
  std::vector<UnreadableHistoryEntry> unreadableHistory;
  std::vector<int> lockedCourtNumbers;
  std::vector<std::string> lockedPlayerIds;
};

// Why a snapshot cannot be restored, in the words of the board rules.
struct RestoreRefusal {
  std::string message;
};

// What the restore keeps of the running evening.
struct RunningEvening {
  const std::vector<domain::Participant>& roster;
  const std::optional<domain::CourtSettings>& courtSettings;
  domain::ShuttleRule shuttleRule;
};

// Builds the evening of a snapshot. Participants already on the roster keep their
// shuttle fields under the snapshot's members; others get the fields of a new
// arrival. Every player of a game or a completed game is the restored roster entry
// with the same id, else the game's own copy completed the same way. Scores are
// null. A snapshot without settings is restored onto the running settings. The board
// then passes the rules of a stored board (games normalised, broken waiting games
// dropped, the board rules); a board that cannot stand refuses the whole restore.
std::variant<RestoredEvening, RestoreRefusal> restoreEvening(const OperationsSnapshot& snapshot,
                                                             const RunningEvening& running,
                                                             domain::Millis now,
                                                             platform::Random& random);

}  // namespace plumora::persistence
