#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/working_store.h"

namespace plumora::display {

// A player copy as the board can show it: what the stored copy does not say in a
// readable form is left out, and the player stays in their team.
struct ShownPlayer {
  std::string name;
  std::optional<domain::Gender> gender;
  std::optional<domain::Grade> grade;

  bool operator==(const ShownPlayer&) const = default;
};

// The part of a stored game that the board shows.
struct ShownGame {
  int courtNumber = 0;
  domain::MatchStatus status = domain::MatchStatus::Waiting;
  std::optional<domain::GameType> gameType;
  std::optional<domain::Millis> startedAt;
  std::optional<domain::Millis> endedAt;
  std::vector<ShownPlayer> teamA;
  std::vector<ShownPlayer> teamB;

  bool operator==(const ShownGame&) const = default;
};

// Court number -> that court's waiting games, index 0 next.
using ShownQueues = std::map<int, std::vector<ShownGame>>;

// The participant board's view of the evening, read from its window's working store.
struct DisplayState {
  std::vector<int> courtNumbers;
  // Current games that passed the shape test.
  std::vector<ShownGame> matches;
  // Every configured court's waiting games that passed the shape test (possibly none).
  ShownQueues queues;
  domain::ShuttleMode shuttleMode = domain::ShuttleMode::Collect;

  bool operator==(const DisplayState&) const = default;
};

// Reads the court settings and the stored board. Settings that are not a positive
// `count` with exactly that many positive court numbers, or a stored text that is not
// JSON, give the empty view; games that fail the shape test (an integer courtNumber,
// status playing or waiting, teamA and teamB lists) are dropped one by one. Nothing
// else is checked: every entry of a team is a player, shown with what can be read.
DisplayState readDisplayState(const persistence::WorkingStore& store);

// The board's view of a game record (tests and benchmarks build boards this way).
ShownGame shownGame(const domain::CourtMatch& game);

domain::CourtPhase courtPhase(const ShownGame& game);

}  // namespace plumora::display
