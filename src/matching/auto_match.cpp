#include "matching/auto_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "matching/candidate.h"
#include "matching/cost_formulas.h"
#include "matching/draw_window.h"
#include "matching/patterns.h"
#include "matching/search_side.h"
#include "matching/search_tables.h"
#include "matching/shuffle.h"

// Every attempt reads its draws from a window of fixed size (one per man, one per
// woman, then the game-type shuffle) and leaves the source past the window, so the
// draws of one attempt never depend on what an earlier attempt computed. That lets
// an attempt stop as soon as it cannot beat the best so far, and read only the
// draws that can still change the outcome, without changing any result.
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

class Search {
 public:
  Search(const MatchingRequest& request, platform::Random& random)
      : request_(request),
        random_(random),
        window_(random),
        classes_(request.players),
        pairs_(request, classes_),
        quartets_(request.quartetCounts, classes_),
        previous_(request.previousGroups, classes_),
        exact_(request.players),
        range_(request.players),
        men_(request, domain::Gender::Man, 0, exact_, range_),
        women_(request, domain::Gender::Woman, static_cast<std::uint32_t>(men_.size()), exact_,
               range_),
        courtCount_(static_cast<std::size_t>(std::max(request.courtCount, 0))),
        types_(courtCount_),
        typeDraws_(courtCount_),
        typePlaces_(courtCount_),
        groups_(courtCount_),
        bestGroups_(courtCount_) {
    weights_.reserve(request.players.size());
    for (const auto& p : request.players) weights_.push_back(domain::gradeWeight(p.grade));
  }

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
            attempt(*pattern, tolerance);
          }
        }
        if (hasBest_) return result();
      }
      first = last;
    }
    return std::nullopt;
  }

 private:
  void attempt(const CourtPattern& pattern, int tolerance) {
    count_ = static_cast<std::size_t>(pattern.total);
    const auto sides = static_cast<std::uint32_t>(men_.size() + women_.size());
    window_.open(sides + static_cast<std::uint32_t>(count_ - 1));
    if (arrange(pattern, tolerance, sides)) consider();
    window_.close();
  }

  // One random arrangement; false when it breaks a hard rule or cannot beat the
  // best so far on the measures its players alone settle.
  bool arrange(const CourtPattern& pattern, int tolerance, std::uint32_t typeDrawsAt) {
    const auto menNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.mens);
    const auto womenNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.womens);
    if (menNeeded > men_.size() || womenNeeded > women_.size()) return false;
    search::ChosenMeasures chosen = men_.choose(menNeeded, window_);
    chosen.add(women_.choose(womenNeeded, window_));
    current_.projectedSpread = spreadOf(chosen);
    if (exact_.exact()) current_.selectedPriority = exact_.unscaled(chosen.scaledPriority);
    if (hasBest_ && cannotWin()) return false;
    men_.order(window_);
    women_.order(window_);
    orderTypes(pattern, typeDrawsAt);
    std::size_t man = 0;
    std::size_t woman = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      Group& group = groups_[g];
      group.type = types_[g];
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

  // Only the measures already known: the spread, and the summed priority when it
  // does not depend on the order of adding.
  bool cannotWin() const {
    if (current_.projectedSpread != best_.projectedSpread) {
      return current_.projectedSpread > best_.projectedSpread;
    }
    return exact_.exact() && current_.selectedPriority > best_.selectedPriority;
  }

  // The game types, `mens` then `womens` then `mixed`, shuffled with the window's
  // last draws in the order a shuffle reads them.
  void orderTypes(const CourtPattern& pattern, std::uint32_t drawsAt) {
    const auto types = std::span(types_).first(count_);
    std::fill_n(types.begin(), pattern.mens, GameType::Mens);
    std::fill_n(types.begin() + pattern.mens, pattern.womens, GameType::Womens);
    std::fill_n(types.begin() + pattern.mens + pattern.womens, pattern.mixed, GameType::Mixed);
    const std::size_t draws = count_ - 1;
    for (std::size_t i = 0; i < draws; ++i)
      typePlaces_[i] = drawsAt + static_cast<std::uint32_t>(i);
    window_.read(std::span(typePlaces_).first(draws), std::span(typeDraws_).first(draws));
    shuffleWithDraws(types, std::span<const double>(typeDraws_).first(draws));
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
    if (!exact_.exact()) {
      current_.selectedPriority = 0;
      for (std::size_t g = 0; g < count_; ++g) {
        for (const std::uint32_t e : groups_[g].entries) {
          current_.selectedPriority += request_.players[e].priority;
        }
      }
    }
    current_.repeatedQuartets = 0;
    for (std::size_t g = 0; g < count_; ++g) {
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
    if (qualityBelow(best_.qualityScore)) keep(true);
  }

  void keep(bool qualityKnown) {
    best_ = current_;
    bestQualityKnown_ = qualityKnown;
    bestCount_ = count_;
    std::copy_n(groups_.begin(), count_, bestGroups_.begin());
    hasBest_ = true;
  }

  double spreadOf(const search::ChosenMeasures& chosen) const {
    const std::int64_t most = std::max(range_.most, chosen.mostGames + 1);
    // Counts are whole, so when everyone at the least plays, the least moves up one.
    const std::int64_t least = chosen.atLeast < range_.atLeast ? range_.least : range_.least + 1;
    return static_cast<double>(most - least);
  }

  std::array<int, 4> weightsOf(const Group& group) const {
    std::array<int, 4> weights{};
    for (std::size_t i = 0; i < 4; ++i) weights[i] = weights_[group.entries[i]];
    return weights;
  }

  struct Priced {
    formulas::SplitOption split;
    double cost;
  };

  Priced price(const Group& group) const {
    const auto weights = weightsOf(group);
    std::array<std::uint32_t, 4> cls{};
    for (std::size_t i = 0; i < 4; ++i) cls[i] = classes_.classOfEntry(group.entries[i]);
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

  double costOf(const Group& group) const {
    if (pairs_.empty()) return gradeCosts_.of(weightsOf(group), group.type == GameType::Mixed);
    return price(group).cost;
  }

  double qualityOf(const std::vector<Group>& groups, std::size_t count) const {
    double quality = 0;
    for (std::size_t g = 0; g < count; ++g) quality += costOf(groups[g]);
    return quality;
  }

  // Whether the candidate's quality score is below `bound`, and if so, sets it.
  // With costs that are never negative, sums only grow as terms are added (also as
  // doubles round), so a partial sum, or the sum of the grade parts, that reaches
  // the bound settles it.
  bool qualityBelow(double bound) {
    if (pairs_.nonNegative()) {
      if (!pairs_.empty()) {
        double grades = 0;
        for (std::size_t g = 0; g < count_ && grades < bound; ++g) {
          grades += gradeCosts_.of(weightsOf(groups_[g]), groups_[g].type == GameType::Mixed);
        }
        if (!(grades < bound)) return false;
      }
      double quality = 0;
      for (std::size_t g = 0; g < count_; ++g) {
        quality += costOf(groups_[g]);
        if (!(quality < bound)) return false;
      }
      current_.qualityScore = quality;
      return true;
    }
    current_.qualityScore = qualityOf(groups_, count_);
    return current_.qualityScore < bound;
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
  search::DrawWindow window_;
  search::IdClasses classes_;
  search::PairTable pairs_;
  search::QuartetTable quartets_;
  search::PreviousGroups previous_;
  const search::GradeCosts& gradeCosts_ = search::GradeCosts::table();
  search::ExactPriorities exact_;
  search::OpportunityRange range_;
  search::SearchSide men_;
  search::SearchSide women_;
  std::vector<int> weights_;  // grade weight by request entry
  std::size_t courtCount_;

  // Buffers of the attempt loop, sized once so that no attempt allocates.
  std::vector<GameType> types_;
  std::vector<double> typeDraws_;
  std::vector<std::uint32_t> typePlaces_;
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
