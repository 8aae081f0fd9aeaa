#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/records.h"

namespace plumora::screens {

// What the statistics room reads of the stored evening.
struct StatisticsRecords {
  std::vector<domain::Participant> roster;
  std::vector<domain::CourtMatch> currentGames;
  domain::CourtQueues queues;
  std::vector<domain::CompletedGame> history;
};

// Completed games per participant id, over the whole stored history.
using CompletedCounts = std::unordered_map<std::string, int>;
CompletedCounts countCompletedGames(const std::vector<domain::CompletedGame>& history);

// One participant's line of the room's table.
struct StatisticsRow {
  domain::Participant participant;
  int completed = 0;
  // Waiting games holding the participant, plus one for a current game.
  int scheduled = 0;
  std::string state;
  int waitMinutes = 0;
  // The name as Korean collation orders it.
  std::string nameKey;
};

// Every participant of the roster, in the base order: completed and scheduled games
// together ascending, then the longest wait, then the earliest arrival.
std::vector<StatisticsRow> buildStatisticsRows(const StatisticsRecords& records,
                                               const CompletedCounts& completed,
                                               domain::Millis now);

// The number of waiting games over all courts.
int waitingGameCount(const domain::CourtQueues& queues);

// The most completed games of a row less the fewest; 0 without rows.
int completedSpread(const std::vector<StatisticsRow>& rows);

// The participant's games in the history, the most recently recorded first.
std::vector<const domain::CompletedGame*> gamesOfParticipant(
    const std::vector<domain::CompletedGame>& history, const std::string& participantId);

}  // namespace plumora::screens
