#include "matching/auto_match.h"

#include <algorithm>
#include <array>
#include <span>

#include "matching/candidate.h"
#include "matching/cost_formulas.h"
#include "matching/patterns.h"
#include "matching/search_side.h"
#include "matching/search_tables.h"
#include "matching/shuffle.h"

namespace plumora::matching {
namespace {

using domain::GameType;
using search::Quartet;

constexpr std::array<int, 2> kTolerances{0, 1};

struct Group {
  std::array<std::uint32_t, 4> entries{};  // request entries in group order
  GameType type = GameType::Mixed;
  int repeats = 0;
};

// Game counts of the pool and who reaches the smallest one, for the spread of an
// arrangement without a pass over the whole pool.
struct OpportunityRange {
  std::int64_t least = 0;
  std::int64_t most = 0;
  std::size_t atLeast = 0;  // players whose count is the least

  explicit OpportunityRange(const std::vector<MatchingPlayer>& players) {
    if (players.empty()) return;
    least = most = players.front().opportunityCount;
    for (const auto& p : players) {
      least = std::min(least, p.opportunityCount);
      most = std::max(most, p.opportunityCount);
    }
    for (const auto& p : players) atLeast += p.opportunityCount == least ? 1 : 0;
  }
};

class Search {
 public:
  Search(const MatchingRequest& request, platform::Random& random)
      : request_(request),
        random_(random),
        classes_(request.players),
        pairs_(request, classes_),
        quartets_(request.quartetCounts, classes_),
        previous_(request.previousGroups, classes_),
        men_(request, domain::Gender::Man),
        women_(request, domain::Gender::Woman),
        range_(request.players),
        courtCount_(static_cast<std::size_t>(std::max(request.courtCount, 0))),
        types_(courtCount_),
        groups_(courtCount_),
        bestGroups_(courtCount_) {}

  std::optional<MatchingResult> run(const std::stop_token& stop) {
    std::vector<CourtPattern> patterns = enumeratePatterns(
        static_cast<int>(men_.size()), static_cast<int>(women_.size()), request_.courtCount);
    if (patterns.empty()) return std::nullopt;
    shuffleInPlace(std::span(patterns), random_);
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const auto& a, const auto& b) { return a.total > b.total; });
    const int attempts = request_.attemptsPerPattern.value_or(kDefaultAttemptsPerPattern);
    for (auto first = patterns.begin(); first != patterns.end();) {
      const auto last = std::find_if(first, patterns.end(),
                                     [&](const auto& p) { return p.total != first->total; });
      for (const int tolerance : kTolerances) {
        hasBest_ = false;
        for (auto pattern = first; pattern != last; ++pattern) {
          for (int a = 0; a < attempts; ++a) {
            if (stop.stop_requested()) return std::nullopt;
            if (arrange(*pattern, tolerance)) consider();
          }
        }
        if (hasBest_) return result();
      }
      first = last;
    }
    return std::nullopt;
  }

 private:
  // One random arrangement; false when it breaks a hard rule.
  bool arrange(const CourtPattern& pattern, int tolerance) {
    men_.draw(random_);
    women_.draw(random_);
    count_ = static_cast<std::size_t>(pattern.total);
    const auto types = std::span(types_).first(count_);
    std::fill_n(types.begin(), pattern.mens, GameType::Mens);
    std::fill_n(types.begin() + pattern.mens, pattern.womens, GameType::Womens);
    std::fill_n(types.begin() + pattern.mens + pattern.womens, pattern.mixed, GameType::Mixed);
    shuffleInPlace(types, random_);
    const auto menNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.mens);
    const auto womenNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.womens);
    if (!men_.orderFront(menNeeded) || !women_.orderFront(womenNeeded)) return false;
    // Groups take players from the front of each ordered side, in type order.
    std::size_t man = 0;
    std::size_t woman = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      Group& group = groups_[g];
      group.type = types[g];
      std::size_t filled = 0;
      const auto take = [&](const search::SearchSide& side, std::size_t& next, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) group.entries[filled++] = side.entryAt(next++);
      };
      switch (group.type) {
        case GameType::Mens: take(men_, man, 4); break;
        case GameType::Womens: take(women_, woman, 4); break;
        default:  // mixed: two men, then two women
          take(men_, man, 2);
          take(women_, woman, 2);
      }
      if (!keepsHardRules(group, tolerance)) return false;
    }
    return true;
  }

  bool keepsHardRules(Group& group, int tolerance) const {
    Quartet four{};
    for (std::size_t i = 0; i < 4; ++i) four[i] = classes_.classOfEntry(group.entries[i]);
    std::sort(four.begin(), four.end());
    // A four with a repeated id has no quartet key and fails every limit.
    if (std::adjacent_find(four.begin(), four.end()) != four.end()) return false;
    group.repeats = quartets_.countOf(four);
    return group.repeats <= tolerance && !previous_.overlaps(four);
  }

  void consider() {
    current_.projectedSpread = projectedSpread();
    current_.selectedPriority = 0;
    current_.repeatedQuartets = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      for (const std::uint32_t e : groups_[g].entries) {
        current_.selectedPriority += request_.players[e].priority;
      }
      current_.repeatedQuartets += groups_[g].repeats == 1 ? 1 : 0;
    }
    if (!hasBest_) return keep(false);
    const int leading = compareLeadingMeasures(current_, best_);
    if (leading != 0) {
      if (leading < 0) keep(false);
      return;
    }
    // The quality score is the dearest measure and decides only on a tie.
    if (!bestQualityKnown_) {
      best_.qualityScore = qualityOf(bestGroups_, bestCount_);
      bestQualityKnown_ = true;
    }
    current_.qualityScore = qualityOf(groups_, count_);
    if (isBetterCandidate(current_, &best_)) keep(true);
  }

  void keep(bool qualityKnown) {
    best_ = current_;
    bestQualityKnown_ = qualityKnown;
    bestCount_ = count_;
    std::copy_n(groups_.begin(), count_, bestGroups_.begin());
    hasBest_ = true;
  }

  double projectedSpread() const {
    std::int64_t mostSelected = range_.least;
    std::size_t selectedAtLeast = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      for (const std::uint32_t e : groups_[g].entries) {
        const std::int64_t games = request_.players[e].opportunityCount;
        mostSelected = std::max(mostSelected, games);
        selectedAtLeast += games == range_.least ? 1 : 0;
      }
    }
    const std::int64_t most = std::max(range_.most, mostSelected + 1);
    // Counts are whole, so when everyone at the least plays, the least moves up one.
    const std::int64_t least = selectedAtLeast < range_.atLeast ? range_.least : range_.least + 1;
    return static_cast<double>(most - least);
  }

  struct Priced {
    formulas::SplitOption split;
    double cost;
  };

  Priced price(const Group& group) const {
    std::array<int, 4> weights{};
    std::array<std::uint32_t, 4> cls{};
    for (std::size_t i = 0; i < 4; ++i) {
      weights[i] = domain::gradeWeight(request_.players[group.entries[i]].grade);
      cls[i] = classes_.classOfEntry(group.entries[i]);
    }
    std::array<std::array<search::PairValues, 4>, 4> pairs{};
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = i + 1; j < 4; ++j)
        pairs[i][j] = pairs[j][i] = pairs_.get(cls[i], cls[j]);
    }
    const auto partner = [&pairs](int i, int j) { return pairs[i][j].partner; };
    const auto opponent = [&pairs](int i, int j) { return pairs[i][j].opponent; };
    const auto [split, teamCost] =
        formulas::bestSplit(weights, group.type == GameType::Mixed, partner, opponent);
    return Priced{split, formulas::groupCostOfWeights(weights) + teamCost};
  }

  double qualityOf(const std::vector<Group>& groups, std::size_t count) const {
    double quality = 0;
    for (std::size_t g = 0; g < count; ++g) quality += price(groups[g]).cost;
    return quality;
  }

  MatchingResult result() const {
    MatchingResult result;
    result.slots.resize(courtCount_);
    for (std::size_t g = 0; g < bestCount_; ++g) {
      const Group& group = bestGroups_[g];
      const auto split = price(group).split;
      const auto id = [&](int i) { return request_.players[group.entries[i]].id; };
      result.slots[g] =
          CourtSlot{group.type, {id(split.a0), id(split.a1)}, {id(split.b0), id(split.b1)}};
    }
    return result;
  }

  const MatchingRequest& request_;
  platform::Random& random_;
  search::IdClasses classes_;
  search::PairTable pairs_;
  search::QuartetTable quartets_;
  search::PreviousGroups previous_;
  search::SearchSide men_;
  search::SearchSide women_;
  OpportunityRange range_;
  std::size_t courtCount_;

  // Buffers of the attempt loop, sized once so that no attempt allocates.
  std::vector<GameType> types_;
  std::vector<Group> groups_;
  std::size_t count_ = 0;
  MatchingCandidate current_;

  bool hasBest_ = false;
  bool bestQualityKnown_ = false;
  MatchingCandidate best_;
  std::vector<Group> bestGroups_;
  std::size_t bestCount_ = 0;
};

}  // namespace

std::optional<MatchingResult> autoMatch(const MatchingRequest& request, platform::Random& random,
                                        std::stop_token stop) {
  return Search(request, random).run(stop);
}

}  // namespace plumora::matching
