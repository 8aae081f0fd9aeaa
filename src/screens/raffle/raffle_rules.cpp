/*
 * Picks raffle indices and splits the roster by who has already been drawn. secureIndex takes
 * unsigned 32-bit values from the cryptographic source and rejects those at or above
 * secureIndexLimit, so every index below `count` is equally likely. When that source is absent or
 * throws, it draws from the ordinary generator instead. raffleCandidates and winnersOnRoster both
 * match winner ids against participant ids: the first keeps the undrawn participants, and the
 * second numbers the drawn ones by their place in the winner list.
 */
#include "screens/raffle/raffle_rules.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace plumora::screens {
namespace {

// 2^32, one more than the largest value nextUint32 can give; it is held as 64-bit so the limit
// arithmetic does not wrap.
constexpr std::uint64_t kTwoTo32 = 4'294'967'296u;

// Scales a value from next() by count and floors it; the min keeps a draw at or near 1.0 from
// giving index count. Callers reach it only with count of at least 2.
std::size_t ordinaryIndex(std::size_t count, platform::Random& ordinary) {
  const auto index =
      static_cast<std::size_t>(std::floor(ordinary.next() * static_cast<double>(count)));
  return std::min(index, count - 1);
}

}  // namespace

std::uint64_t secureIndexLimit(std::size_t count) {
  const std::uint64_t n = std::max<std::uint64_t>(count, 1);
  // The division floors before the multiply. For count 3, 4294967296 / 3 = 1431655765, and times 3
  // that is 4294967295, so only the single value 4294967295 is rejected. A count of 0 is treated
  // as 1, which gives the full 2^32.
  return kTwoTo32 / n * n;
}

std::size_t secureIndex(std::size_t count, platform::CryptoRandom* crypto,
                        platform::Random& ordinary) {
  // Zero or one candidate leaves only index 0, so no generator is consulted.
  if (count <= 1) return 0;
  if (!crypto) return ordinaryIndex(count, ordinary);
  const std::uint64_t limit = secureIndexLimit(count);
  try {
    // Retries until a value falls below the limit; values in the uneven tail above it are thrown
    // away rather than folded onto low indices.
    for (;;) {
      const std::uint64_t value = crypto->nextUint32();
      if (value < limit) return static_cast<std::size_t>(value % count);
    }
  } catch (const std::exception&) {
    // A generator that refuses is as good as none: the draw still happens.
    return ordinaryIndex(count, ordinary);
  }
}

std::vector<domain::Participant> raffleCandidates(const std::vector<domain::Participant>& roster,
                                                  const std::vector<std::string>& winners) {
  // A set turns each roster check into a lookup, and duplicate winner ids collapse into one.
  const std::unordered_set<std::string> drawn(winners.begin(), winners.end());
  std::vector<domain::Participant> candidates;
  for (const auto& participant : roster) {
    if (!drawn.contains(participant.id)) candidates.push_back(participant);
  }
  return candidates;
}

std::vector<ListedWinner> winnersOnRoster(const std::vector<domain::Participant>& roster,
                                          const std::vector<std::string>& winners) {
  std::unordered_map<std::string, const domain::Participant*> byId;
  for (const auto& participant : roster) byId.emplace(participant.id, &participant);
  std::vector<ListedWinner> listed;
  for (std::size_t i = 0; i < winners.size(); ++i) {
    const auto found = byId.find(winners[i]);
    if (found != byId.end()) listed.push_back({static_cast<int>(i) + 1, found->second->name});
  }
  return listed;
}

}  // namespace plumora::screens
