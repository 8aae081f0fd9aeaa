#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/history_stats.h"

namespace plumora::matching {

// One roster participant with the counters every ranking of the evening reads.
struct ParticipantStanding {
  domain::Participant player;
  HistoryStats stats;
  int completed = 0;  // today's completed games, the same as stats.games
  int queued = 0;     // waiting games over all queues that hold the participant

  bool operator==(const ParticipantStanding&) const = default;
};

// One standing per roster participant, in roster order.
std::vector<ParticipantStanding> buildStandings(const std::vector<domain::Participant>& roster,
                                                const HistoryIndex& history,
                                                const domain::CourtQueues& queues,
                                                domain::Millis now);

// The priority score of a participant's history counters with `scheduled` planned
// games.
double historyPriority(const HistoryStats& stats, int scheduled);

// The priority score of a standing: queued games count as scheduled.
double standingScore(const ParticipantStanding& standing);

// The one ranking of the operator window: standing score, then fewer completed
// games, longer wait, earlier registration, roster order.
std::vector<ParticipantStanding> firstCareOrder(std::vector<ParticipantStanding> standings);

// Every roster participant, every status, in the first-care order: the candidate list
// of slot filling and of the upkeep's quick release.
std::vector<domain::Participant> firstCareParticipants(
    const std::vector<domain::Participant>& roster, const HistoryIndex& history,
    const domain::CourtQueues& queues, domain::Millis now);

// In a current game that holds a game and has not ended (READY or PLAYING).
bool isOnCourt(const std::string& participantId, const std::vector<domain::CourtMatch>& current);

// The first five available participants not on court, from the first-care order.
std::vector<ParticipantStanding> firstCareList(const std::vector<ParticipantStanding>& ordered,
                                               const std::vector<domain::CourtMatch>& current);

// Available participants who sat out two rounds or more in a row, on court or not,
// in the order given (roster order).
std::vector<ParticipantStanding> restProtectionList(
    const std::vector<ParticipantStanding>& standings);

// The smallest completed + queued; 0 for an empty roster.
int minimumLoad(const std::vector<ParticipantStanding>& standings);

// "다음 경기 출전 시 3경기 연속 가능" or "최소 참가자보다 예정 포함 {extra}경기 많음".
std::optional<std::string> fairnessWarning(const ParticipantStanding& standing, int minimumLoad);

// Available participants not on court.
int immediatelyAvailableCount(const std::vector<ParticipantStanding>& standings,
                              const std::vector<domain::CourtMatch>& current);

// Direct games over all queues that hold the participant.
int directGameCount(const std::string& participantId, const domain::CourtQueues& queues);

// "게임 {games} · 휴식 {rests}" with the run and, for an available participant in no
// current game, the wait.
std::string rosterCardCounters(const ParticipantStanding& standing,
                               const std::vector<domain::CourtMatch>& current);

bool holdsPlayer(const domain::CourtMatch& game, const std::string& participantId);

}  // namespace plumora::matching
