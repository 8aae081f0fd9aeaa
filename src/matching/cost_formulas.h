#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>

// The cost rules shared by the public cost functions and the search's own
// index-based copy of them, so that both always price a game alike.
namespace plumora::matching::formulas {

inline constexpr double kMalformedGroupCost = 100000;

// Grade weights of four players -> penalty for the grade mix + spread x 25.
inline double groupCostOfWeights(const std::array<int, 4>& weights) {
  const auto [low, high] = std::minmax_element(weights.begin(), weights.end());
  const int spread = *high - *low;
  // Sizes of the grade classes that hold two or more of the four.
  int paired = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto same = std::count(weights.begin(), weights.end(), weights[i]);
    if (same >= 2) ++paired;
  }
  double penalty = 0;
  switch (paired) {
    case 0: penalty = spread >= 2 ? 8000 : 4000; break;
    case 2: penalty = 700; break;
    case 3: penalty = 250; break;
    default: penalty = 0; break;
  }
  return penalty + spread * 25;
}

// Grade balance dominates; recent partners weigh four times recent opponents.
inline double teamCostOf(int gradeGap, double partnerSum, double opponentSum) {
  return gradeGap * 1000.0 + partnerSum * 4 + opponentSum;
}

// One way to split players p0..p3 of a group into teams (a0, a1) and (b0, b1).
struct SplitOption {
  int a0, a1, b0, b1;
};

// The split options in the order ties are settled. A mixed group (m0, m1, w0, w1)
// uses the last two: m0 + w0 against m1 + w1, then m0 + w1 against m1 + w0.
inline constexpr std::array<SplitOption, 3> kSplitOptions{
    {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}}};
inline constexpr std::size_t kFirstMixedOption = 1;

// Cost of one split; `partner(i, j)` and `opponent(i, j)` give the counts of
// players i and j of the group. Terms are added in a fixed order.
template <typename Partner, typename Opponent>
double splitCost(const std::array<int, 4>& weights, SplitOption o, const Partner& partner,
                 const Opponent& opponent) {
  const int gap = std::abs(weights[o.a0] + weights[o.a1] - (weights[o.b0] + weights[o.b1]));
  const double partners = partner(o.a0, o.a1) + partner(o.b0, o.b1);
  const double opponents =
      opponent(o.a0, o.b0) + opponent(o.a0, o.b1) + opponent(o.a1, o.b0) + opponent(o.a1, o.b1);
  return teamCostOf(gap, partners, opponents);
}

// The cheapest option and its cost; the earlier option wins a tie.
template <typename Partner, typename Opponent>
std::pair<SplitOption, double> bestSplit(const std::array<int, 4>& weights, bool mixed,
                                         const Partner& partner, const Opponent& opponent) {
  std::size_t first = mixed ? kFirstMixedOption : 0;
  SplitOption best = kSplitOptions[first];
  double bestCost = splitCost(weights, best, partner, opponent);
  for (std::size_t i = first + 1; i < kSplitOptions.size(); ++i) {
    const double cost = splitCost(weights, kSplitOptions[i], partner, opponent);
    if (cost < bestCost) {
      best = kSplitOptions[i];
      bestCost = cost;
    }
  }
  return {best, bestCost};
}

}  // namespace plumora::matching::formulas
