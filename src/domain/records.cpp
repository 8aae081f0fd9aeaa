#include "domain/records.h"

namespace plumora::domain {

CourtPhase courtPhase(const CourtMatch& current) {
  if (current.status == MatchStatus::Waiting) return CourtPhase::Wait;
  if (current.endedAt) return CourtPhase::Done;
  if (current.startedAt) return CourtPhase::Playing;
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
