#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"

namespace plumora::matching {

struct WaitForecastEntry {
  domain::Participant player;
  std::string label;
  std::string detail;
  std::int64_t order = 0;  // the list is sorted by it
  bool scheduled = false;  // the participant already has a waiting game

  bool operator==(const WaitForecastEntry&) const = default;
};

// The expected waiting order of the available participants who are not in a game
// on court: first those with a waiting game by their estimated wait, then the rest
// by priority.
std::vector<WaitForecastEntry> waitForecast(const std::vector<domain::Participant>& roster,
                                            const HistoryIndex& history,
                                            const std::vector<domain::CourtMatch>& current,
                                            const domain::CourtQueues& queues, domain::Millis now);

// The same from counters already worked out at `now`, one per roster participant in
// roster order, so that a caller that has them does not count them again.
std::vector<WaitForecastEntry> waitForecast(const std::vector<domain::Participant>& roster,
                                            const std::vector<HistoryStats>& rosterStats,
                                            domain::Millis typicalGameMs,
                                            const std::vector<domain::CourtMatch>& current,
                                            const domain::CourtQueues& queues, domain::Millis now);

}  // namespace plumora::matching
