#pragma once

#include <vector>

#include "domain/records.h"
#include "persistence/working_store.h"

namespace plumora::display {

// The participant board's view of the evening, read from its window's working store.
struct DisplayState {
  std::vector<int> courtNumbers;
  // Current games that passed the shape test.
  std::vector<domain::CourtMatch> matches;
  // Every configured court's waiting games that passed the shape test (possibly none).
  domain::CourtQueues queues;
  domain::ShuttleMode shuttleMode = domain::ShuttleMode::Collect;

  bool operator==(const DisplayState&) const = default;
};

// Reads the court settings and the stored board. Settings that are not a positive
// `count` with exactly that many positive court numbers, or a stored text that is not
// JSON, give the empty view; games that fail the shape test (an integer courtNumber,
// status playing or waiting, teamA and teamB lists) are dropped one by one.
DisplayState readDisplayState(const persistence::WorkingStore& store);

}  // namespace plumora::display
