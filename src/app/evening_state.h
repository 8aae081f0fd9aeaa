#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/board_value.h"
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

using board::BoardValue;
using board::CurrentGames;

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

// The game history at an undo point. Until the history is next replaced whole, games
// are only added at its end, so the point keeps the length and takes the games
// themselves only at that replacement: an undo point costs nothing with a long history.
struct UndoHistory {
  std::size_t length = 0;
  std::optional<std::vector<CompletedGame>> games;

  bool operator==(const UndoHistory&) const = default;
};

// The single undo point: what an undoable action may change, as it stood before.
struct UndoSnapshot {
  std::string label;
  std::vector<Participant> players;
  std::vector<SavedPlayerProfile> savedProfiles;
  CurrentGames matches;
  CourtQueues courtQueues;
  UndoHistory completedGames;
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
