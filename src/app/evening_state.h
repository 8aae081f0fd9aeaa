#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/stored_evening.h"

namespace plumora::app {

using domain::CompletedGame;
using domain::CourtMatch;
using domain::CourtQueues;
using domain::CourtSettings;
using domain::Participant;
using domain::SavedPlayerProfile;
using domain::ShuttleRule;

// The current games of the evening: none before the first game is made (or after the
// board was cleared), else one per configured court in court order.
using CurrentGames = std::optional<std::vector<CourtMatch>>;

// The evening's one live state, held by the operator window.
struct EveningState {
  std::vector<Participant> roster;
  std::vector<SavedPlayerProfile> savedProfiles;
  std::optional<CourtSettings> courtSettings;
  CurrentGames matches;
  CourtQueues queues;
  std::vector<CompletedGame> completedGames;
  std::vector<int> lockedCourtNumbers;
  std::vector<std::string> lockedPlayerIds;
  std::vector<std::string> raffleWinners;
  ShuttleRule shuttleRule;
};

// Current games and queues as one value.
struct BoardValue {
  CurrentGames matches;
  CourtQueues queues;

  bool operator==(const BoardValue&) const = default;
};

// The single undo point: what an undoable action may change, as it stood before.
struct UndoSnapshot {
  std::string label;
  std::vector<Participant> players;
  std::vector<SavedPlayerProfile> savedProfiles;
  CurrentGames matches;
  CourtQueues courtQueues;
  std::vector<CompletedGame> completedGames;
  std::vector<int> lockedCourtNumbers;
  std::vector<std::string> lockedPlayerIds;
};

struct OperationAlert {
  std::string title;
  std::string message;
  std::optional<std::string> detail;

  bool operator==(const OperationAlert&) const = default;
};

enum class StartState { Checking, Prompt, Ready };
using persistence::OperatorView;

}  // namespace plumora::app
