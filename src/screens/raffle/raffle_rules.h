#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "domain/records.h"
#include "platform/random.h"

namespace plumora::screens {

// The raffle's fair pick of an index below `count` (at least 1): unsigned 32-bit values
// from the cryptographic source, those at or above the largest multiple of `count`
// that fits rejected so that the remainder has no bias. Without a cryptographic source
// (null, or one that fails) the ordinary one draws instead.
std::size_t secureIndex(std::size_t count, platform::CryptoRandom* crypto,
                        platform::Random& ordinary);

// The largest multiple of `count` (at least 1) that is at most 2^32: the values below it
// are accepted.
std::uint64_t secureIndexLimit(std::size_t count);

// The participants on the roster, in roster order and whatever their status, who have
// not been drawn yet.
std::vector<domain::Participant> raffleCandidates(const std::vector<domain::Participant>& roster,
                                                  const std::vector<std::string>& winners);

// A winner still on the roster, with their place in the winner list (from 1).
struct ListedWinner {
  int position = 0;
  std::string name;

  bool operator==(const ListedWinner&) const = default;
};

// The winners still on the roster, in drawing order; a winner who was removed keeps
// their place, so the others keep their numbers.
std::vector<ListedWinner> winnersOnRoster(const std::vector<domain::Participant>& roster,
                                          const std::vector<std::string>& winners);

}  // namespace plumora::screens
