#pragma once

#include <vector>

#include "domain/records.h"
#include "matching/matching_failure.h"
#include "matching/matching_request.h"
#include "platform/random.h"

namespace plumora::matching {

inline constexpr const char* kParticipantVanished =
    "계산 중 참가자 정보가 변경되어 결과를 적용하지 않았어요.";

// One new record per target court, in target order, all of one new round: the
// slot's game with the roster's present records of its players, or a free-court
// record where the slot stayed empty. Fails when a player of the result is no
// longer on the roster.
MatchingOutcome<std::vector<domain::CourtMatch>> toCourtMatches(
    const std::vector<int>& targetCourtNumbers, const MatchingResult& result,
    const std::vector<domain::Participant>& roster, domain::Millis now, platform::Random& random);

}  // namespace plumora::matching
