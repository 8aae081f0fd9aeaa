#pragma once

#include <vector>

#include "domain/records.h"
#include "matching/pair_counts.h"

namespace plumora::matching {

struct Teams {
  std::vector<domain::PlayerRef> teamA;
  std::vector<domain::PlayerRef> teamB;

  bool operator==(const Teams&) const = default;
};

// The summed grade weights of a team.
int gradeWeightSum(const std::vector<domain::PlayerRef>& team);

// Cost of the grade mix of one game: two pairs of grades or one grade are best,
// then three of a kind, then one pair; four different grades cost 8000 and more.
// Anything but four players costs 100000.
double groupCost(const std::vector<domain::PlayerRef>& players);

// Grade gap x 1000 + recent partners x 4 + recent opponents.
double teamCost(const std::vector<domain::PlayerRef>& teamA,
                const std::vector<domain::PlayerRef>& teamB, const PairCountMap& partners,
                const PairCountMap& opponents);

// groupCost of the four + teamCost.
double gameCost(const std::vector<domain::PlayerRef>& teamA,
                const std::vector<domain::PlayerRef>& teamB, const PairCountMap& partners,
                const PairCountMap& opponents);

// The cheapest split of four players in group order, the earlier option on a tie.
// A mixed game pairs each man with a woman: m0 + w0 against m1 + w1, or m0 + w1
// against m1 + w0; other games try p0 + p1, p0 + p2 and p0 + p3 against the rest.
Teams splitTeams(const std::vector<domain::PlayerRef>& four, domain::GameType type,
                 const PairCountMap& partners, const PairCountMap& opponents);

}  // namespace plumora::matching
