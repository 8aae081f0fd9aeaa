/*
 * Builds simulated rosters that repeat exactly: each participant draws gender, then grade, in a
 * fixed order from one generator, so the same count and seed give the same roster. playerRefOf
 * turns one into the reference a game holds, always marked available.
 */
#include "matching/virtual_roster.h"

#include <cmath>

#include "platform/random.h"

namespace plumora::matching {
namespace {

std::string threeDigits(int position) {
  std::string digits = std::to_string(position);
  // Pads on the left to three digits: 7 becomes "007" and 42 becomes "042"; 1234 stays "1234".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

}  // namespace

std::vector<VirtualParticipant> makeVirtualRoster(int count, std::int64_t seed) {
  platform::Mulberry32 random(static_cast<std::uint32_t>(seed));
  std::vector<VirtualParticipant> roster;
  for (int position = 1; position <= count; ++position) {
    VirtualParticipant p;
    p.gender = random.next() < 0.5 ? domain::Gender::Man : domain::Gender::Woman;
    // Scales the draw to six grade slots. A draw of 0.7 gives floor(4.2) = 4, the fifth entry of
    // kAllGrades.
    const auto gradeIndex = static_cast<std::size_t>(std::floor(random.next() * 6));
    p.grade = domain::kAllGrades[gradeIndex];
    p.id = "sim-" + std::to_string(seed) + "-" + std::to_string(position);
    p.name = std::string(domain::storedForm(p.gender)) + std::string(domain::storedForm(p.grade)) +
             "-" + threeDigits(position);
    roster.push_back(std::move(p));
  }
  return roster;
}

domain::PlayerRef playerRefOf(const VirtualParticipant& participant) {
  domain::PlayerRef ref;
  ref.id = participant.id;
  ref.name = participant.name;
  ref.gender = participant.gender;
  ref.grade = participant.grade;
  ref.status = domain::ParticipantStatus::Available;
  return ref;
}

}  // namespace plumora::matching
