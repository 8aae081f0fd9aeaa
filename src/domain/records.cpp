/*
 * Derives the phase of a court from a game's status and times, and builds the empty waiting game
 * of a court.
 */
#include "domain/records.h"

namespace plumora::domain {

CourtPhase courtPhase(const CourtMatch& current) {
  return courtPhase(current.status, current.startedAt, current.endedAt);
}

CourtPhase courtPhase(MatchStatus status, std::optional<Millis> startedAt,
                      std::optional<Millis> endedAt) {
  // Order matters: Waiting wins over any times, and an end time outranks a start time, so a game
  // with both is Done.
  if (status == MatchStatus::Waiting) return CourtPhase::Wait;
  if (endedAt) return CourtPhase::Done;
  if (startedAt) return CourtPhase::Playing;
  return CourtPhase::Ready;
}

CourtMatch freeCourt(std::string id, int courtNumber) {
  CourtMatch court;
  court.id = std::move(id);
  court.courtNumber = courtNumber;
  court.status = MatchStatus::Waiting;
  return court;
}

}  // namespace plumora::domain
