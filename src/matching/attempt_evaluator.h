#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "matching/candidate.h"
#include "matching/cost_formulas.h"
#include "matching/draw_window.h"
#include "matching/patterns.h"
#include "matching/search_side.h"
#include "matching/search_tables.h"

// The random attempts of the court search, evaluated over a run of attempts that
// all fill the same number of courts at the same tolerance.
namespace plumora::matching::search {

// Everything about the request that attempts read and none changes.
struct SearchContext {
  explicit SearchContext(const MatchingRequest& request);

  const MatchingRequest& request;
  IdClasses classes;
  PairTable pairs;
  QuartetTable quartets;
  PreviousGroups previous;
  const GradeCosts& gradeCosts = GradeCosts::table();
  ExactPriorities exact;
  OpportunityRange range;
  SideRanks men;
  SideRanks women;
  std::vector<int> weights;  // grade weight by request entry
  std::size_t courtCount;
};

struct Group {
  std::array<std::uint32_t, 4> entries{};  // request entries in group order
  domain::GameType type = domain::GameType::Mixed;
  int repeats = 0;
};

// The attempts of one court total at one tolerance: each pattern of the total, in
// list order, `attempts` times. Attempt i reads the window of draws that starts
// i x window() draws after the place where the source stood when the level began.
struct Level {
  std::span<const CourtPattern> patterns;
  int attempts = 0;
  int tolerance = 0;
  std::size_t sides = 0;  // men + women: one draw each per attempt

  std::size_t size() const { return patterns.size() * static_cast<std::size_t>(attempts); }
  std::uint32_t window() const {
    return static_cast<std::uint32_t>(sides) +
           static_cast<std::uint32_t>(patterns.front().total - 1);
  }
};

// The best candidate of a run of attempts, the first found on a full tie.
struct Best {
  bool found = false;
  std::size_t attempt = 0;  // where in the level it was found
  MatchingCandidate measures;
  bool qualityKnown = false;
  std::vector<Group> groups;
  std::size_t count = 0;
};

// Cost of one game of the search: grade mix, then the cheapest split's team cost.
struct PricedGroup {
  formulas::SplitOption split;
  double cost;
};
PricedGroup priceGroup(const SearchContext& context, const Group& group);
double qualityOf(const SearchContext& context, const Best& best);

// Evaluates attempts with buffers of its own: one per thread.
class AttemptEvaluator {
 public:
  AttemptEvaluator(const SearchContext& context, platform::Random& source);

  // The best of the level's attempts first, first + stride, first + 2 x stride
  // and so on; none when asked to stop. A source that is not seekable must be read
  // by one evaluator taking every attempt (first 0, stride 1).
  std::optional<Best> run(const Level& level, std::size_t first, std::size_t stride,
                          const std::stop_token& stop);

 private:
  void attempt(const CourtPattern& pattern, int tolerance, std::uint64_t windowStart,
               std::uint32_t windowSize);
  bool outOfReach(const CourtPattern& pattern) const;
  bool arrange(const CourtPattern& pattern, int tolerance);
  bool cannotWin() const;
  void orderTypes(const CourtPattern& pattern);
  bool keepsHardRules(Group& group, int tolerance) const;
  void consider();
  void keep(bool qualityKnown);
  std::size_t attempt_ = 0;
  double spreadOf(const ChosenMeasures& chosen) const;
  bool qualityBelow(double bound);

  const SearchContext& context_;
  DrawWindow window_;
  SearchSide men_;
  SearchSide women_;
  std::uint32_t typeDrawsAt_ = 0;

  // Buffers of the attempt loop, sized once so that no attempt allocates.
  std::vector<domain::GameType> types_;
  std::vector<double> typeDraws_;
  std::vector<std::uint32_t> typePlaces_;
  std::vector<Group> groups_;
  std::size_t count_ = 0;
  MatchingCandidate current_;
  Best best_;
};

}  // namespace plumora::matching::search
