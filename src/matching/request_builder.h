#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"
#include "matching/matching_request.h"

namespace plumora::matching {

// The participant-id lists of games the new games must not repeat three of.
using Groups = std::vector<std::vector<std::string>>;

// What a matching call reads of the evening. The history index is built once per
// change of the game history, not once per call.
struct MatchingEvening {
  const std::vector<domain::Participant>& roster;
  const std::optional<domain::CourtSettings>& settings;
  const HistoryIndex& history;
  domain::Millis now = 0;
};

struct MatchingOptions {
  // The courts to fill, in this order; all configured courts when absent.
  std::optional<std::vector<int>> courtNumbers;
  // Participants left out of the pool.
  std::set<std::string> excludedPlayerIds;
};

struct BuiltRequest {
  MatchingRequest input;
  std::vector<int> targetCourtNumbers;  // slot k of the result is for court k here
};

// The search input for the given courts: every available participant (on court or
// not) who is not excluded, with priorities and pair counts against the context
// games. None without court settings or when the available men and women cannot
// fill a single court.
std::optional<BuiltRequest> buildMatchingRequest(const MatchingEvening& evening,
                                                 Groups previousGroups,
                                                 const std::vector<domain::CourtMatch>& context,
                                                 const MatchingOptions& options = {});

}  // namespace plumora::matching
