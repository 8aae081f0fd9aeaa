#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/records.h"

namespace plumora::matching {

// A made-up participant of the load simulator, with its running counters.
struct VirtualParticipant {
  std::string id;    // "sim-{seed}-{position}"
  std::string name;  // gender, grade, "-" and the position in three digits: 남A-001
  domain::Gender gender = domain::Gender::Man;
  domain::Grade grade = domain::Grade::E;
  int games = 0;
  int consecutiveGames = 0;
  int consecutiveRests = 0;
  int maxConsecutiveRests = 0;

  bool operator==(const VirtualParticipant&) const = default;
};

// `count` participants of fully random gender and grade, two draws each from a
// Mulberry32 seeded with the seed taken as an unsigned 32-bit integer; the ids
// keep the seed as given.
std::vector<VirtualParticipant> makeVirtualRoster(int count, std::int64_t seed);

// The participant as a game holds it.
domain::PlayerRef playerRefOf(const VirtualParticipant& participant);

}  // namespace plumora::matching
