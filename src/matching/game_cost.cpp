/*
 * Prices games and splits fours into teams from grade weights and recent pair counts, with the
 * arithmetic left to the cost formulas. gameCost is groupCost of all four plus teamCost of the
 * split. splitTeams lays out a mixed four as men first, then women, so that bestSplit can pair
 * each man with a woman; bestSplit answers with positions in that layout, which are mapped back to
 * players.
 */
#include "matching/game_cost.h"

#include <array>

#include "matching/cost_formulas.h"
#include "matching/pair_keys.h"

namespace plumora::matching {
namespace {

// Reads the first four entries without checking the size; both callers have checked it is four.
std::array<int, 4> weightsOf(const std::vector<domain::PlayerRef>& four) {
  std::array<int, 4> weights{};
  for (std::size_t i = 0; i < 4; ++i) weights[i] = domain::gradeWeight(four[i].grade);
  return weights;
}

// Men first then women, each in group order, when the four are two and two.
std::optional<std::vector<domain::PlayerRef>> menThenWomen(
    const std::vector<domain::PlayerRef>& four) {
  std::vector<domain::PlayerRef> men;
  std::vector<domain::PlayerRef> women;
  // Anyone whose gender is not Man is counted with the women.
  for (const auto& p : four) (p.gender == domain::Gender::Man ? men : women).push_back(p);
  // Only exactly two men make a mixed order. With three men and one woman, splitTeams keeps the
  // given order and uses the non-mixed splits.
  if (men.size() != 2) return std::nullopt;
  men.insert(men.end(), women.begin(), women.end());
  return men;
}

}  // namespace

int gradeWeightSum(const std::vector<domain::PlayerRef>& team) {
  int sum = 0;
  for (const auto& p : team) sum += domain::gradeWeight(p.grade);
  return sum;
}

double groupCost(const std::vector<domain::PlayerRef>& players) {
  if (players.size() != 4) return formulas::kMalformedGroupCost;
  return formulas::groupCostOfWeights(weightsOf(players));
}

double teamCost(const std::vector<domain::PlayerRef>& teamA,
                const std::vector<domain::PlayerRef>& teamB, const PairCountMap& partners,
                const PairCountMap& opponents) {
  // The absolute difference of team weights, e.g. 3 + 2 against 4 + 4 gives a gap of 3.
  const int gap = std::abs(gradeWeightSum(teamA) - gradeWeightSum(teamB));
  double partnerSum = 0;
  for (const auto* team : {&teamA, &teamB}) {
    // Only a two-player team has a partner pair to count; a team of any other size adds nothing.
    if (team->size() == 2) partnerSum += countOf(partners, pairKey((*team)[0].id, (*team)[1].id));
  }
  double opponentSum = 0;
  for (const auto& a : teamA) {
    // Every player of team A against every player of team B, so four pairs for two against two.
    for (const auto& b : teamB) opponentSum += countOf(opponents, pairKey(a.id, b.id));
  }
  return formulas::teamCostOf(gap, partnerSum, opponentSum);
}

double gameCost(const std::vector<domain::PlayerRef>& teamA,
                const std::vector<domain::PlayerRef>& teamB, const PairCountMap& partners,
                const PairCountMap& opponents) {
  // The group order for the grade cost is team A, then team B.
  std::vector<domain::PlayerRef> four = teamA;
  four.insert(four.end(), teamB.begin(), teamB.end());
  return groupCost(four) + teamCost(teamA, teamB, partners, opponents);
}

Teams splitTeams(const std::vector<domain::PlayerRef>& four, domain::GameType type,
                 const PairCountMap& partners, const PairCountMap& opponents) {
  // Not four players: every one goes to team A and team B stays empty.
  if (four.size() != 4) return Teams{four, {}};
  std::optional<std::vector<domain::PlayerRef>> mixedOrder;
  if (type == domain::GameType::Mixed) mixedOrder = menThenWomen(four);
  const auto& group = mixedOrder ? *mixedOrder : four;
  const auto lookup = [&group](const PairCountMap& counts) {
    return [&group, &counts](int i, int j) {
      return countOf(counts, pairKey(group[i].id, group[j].id));
    };
  };
  const auto [option, cost] = formulas::bestSplit(weightsOf(group), mixedOrder.has_value(),
                                                  lookup(partners), lookup(opponents));
  // option holds positions in `group`, so the teams come out in the mixed layout when one was
  // used.
  return Teams{{group[option.a0], group[option.a1]}, {group[option.b0], group[option.b1]}};
}

}  // namespace plumora::matching
