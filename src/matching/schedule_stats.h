#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "domain/records.h"

namespace plumora::matching {

// A participant's standing in a list of planned games.
struct ScheduleStats {
  bool hasRounds = false;
  int scheduledGames = 0;
  int consecutiveGames = 0;
  int consecutiveRests = 0;

  bool operator==(const ScheduleStats&) const = default;
};

// The planned games grouped into rounds once, for asking about many participants.
class PlannedRounds {
 public:
  explicit PlannedRounds(const std::vector<domain::CourtMatch>& games);
  ScheduleStats statsOf(const std::string& participantId) const;

 private:
  // Player ids of each round, rounds in order of first appearance.
  std::vector<std::unordered_set<std::string>> rounds_;
};

ScheduleStats scheduleStats(const std::vector<domain::CourtMatch>& games,
                            const std::string& participantId);

}  // namespace plumora::matching
