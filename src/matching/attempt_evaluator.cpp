#include "matching/attempt_evaluator.h"

#include <algorithm>

#include "matching/shuffle.h"

// Each attempt reads its draws from a window of fixed size (one per man, one per
// woman, then the game-type shuffle) at a place known in advance, so its draws never
// depend on what an earlier attempt computed. That lets an attempt stop as soon as
// it cannot beat the best so far, and read only the draws that can still change the
// outcome, without changing any result.
namespace plumora::matching::search {
namespace {

using domain::GameType;

std::array<int, 4> weightsOf(const SearchContext& context, const Group& group) {
  std::array<int, 4> weights{};
  for (std::size_t i = 0; i < 4; ++i) weights[i] = context.weights[group.entries[i]];
  return weights;
}

double costOf(const SearchContext& context, const Group& group) {
  if (context.pairs.empty()) {
    return context.gradeCosts.of(weightsOf(context, group), group.type == GameType::Mixed);
  }
  return priceGroup(context, group).cost;
}

}  // namespace

SearchContext::SearchContext(const MatchingRequest& request)
    : request(request),
      classes(request.players),
      pairs(request, classes),
      quartets(request.quartetCounts, classes),
      previous(request.previousGroups, classes),
      exact(request.players),
      range(request.players),
      men(request, domain::Gender::Man, 0, exact, range),
      women(request, domain::Gender::Woman, static_cast<std::uint32_t>(men.size()), exact, range),
      courtCount(static_cast<std::size_t>(std::max(request.courtCount, 0))) {
  weights.reserve(request.players.size());
  for (const auto& p : request.players) weights.push_back(domain::gradeWeight(p.grade));
}

PricedGroup priceGroup(const SearchContext& context, const Group& group) {
  const auto weights = weightsOf(context, group);
  std::array<std::uint32_t, 4> cls{};
  for (std::size_t i = 0; i < 4; ++i) cls[i] = context.classes.classOfEntry(group.entries[i]);
  std::array<std::array<PairValues, 4>, 4> pairs{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = i + 1; j < 4; ++j)
      pairs[i][j] = pairs[j][i] = context.pairs.get(cls[i], cls[j]);
  }
  const auto partner = [&pairs](int i, int j) { return pairs[i][j].partner; };
  const auto opponent = [&pairs](int i, int j) { return pairs[i][j].opponent; };
  const auto [split, teamCost] =
      formulas::bestSplit(weights, group.type == GameType::Mixed, partner, opponent);
  return PricedGroup{split, formulas::groupCostOfWeights(weights) + teamCost};
}

double qualityOf(const SearchContext& context, const Best& best) {
  double quality = 0;
  for (std::size_t g = 0; g < best.count; ++g) quality += costOf(context, best.groups[g]);
  return quality;
}

AttemptEvaluator::AttemptEvaluator(const SearchContext& context, platform::Random& source)
    : context_(context),
      window_(source),
      men_(context.men),
      women_(context.women),
      types_(context.courtCount),
      typeDraws_(context.courtCount),
      typePlaces_(context.courtCount),
      groups_(context.courtCount) {
  best_.groups.resize(context.courtCount);
}

std::optional<Best> AttemptEvaluator::run(const Level& level, std::size_t first, std::size_t stride,
                                          const std::stop_token& stop) {
  best_.found = false;
  const std::uint32_t size = level.window();
  typeDrawsAt_ = static_cast<std::uint32_t>(level.sides);
  const auto attempts = static_cast<std::size_t>(level.attempts);
  for (std::size_t i = first; i < level.size();) {
    if (stop.stop_requested()) return std::nullopt;
    const CourtPattern& pattern = level.patterns[i / attempts];
    if (best_.found && outOfReach(pattern)) {
      // On to this evaluator's first attempt of the next pattern.
      const std::size_t nextPattern = (i / attempts + 1) * attempts;
      const std::size_t next = nextPattern + (stride - (nextPattern - first) % stride) % stride;
      window_.pass(std::uint64_t{next - i} * size);
      i = next;
      continue;
    }
    attempt_ = i;
    attempt(pattern, level.tolerance, std::uint64_t{i} * size, size);
    i += stride;
  }
  return best_;
}

// No attempt of the pattern can beat the best so far: even the best choice its
// players allow is worse on the spread or the summed priority. The best only gets
// better, so the pattern's remaining attempts can all be passed over.
bool AttemptEvaluator::outOfReach(const CourtPattern& pattern) const {
  const auto& men =
      context_.men.reach(static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.mens));
  const auto& women =
      context_.women.reach(static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.womens));
  ChosenMeasures reachable = men.bestMeasures;
  reachable.add(women.bestMeasures);
  const MatchingCandidate& best = best_.measures;
  const double spread = spreadOf(reachable);
  if (spread != best.projectedSpread) return spread > best.projectedSpread;
  return context_.exact.exact() &&
         context_.exact.unscaled(reachable.scaledPriority) > best.selectedPriority;
}

void AttemptEvaluator::attempt(const CourtPattern& pattern, int tolerance,
                               std::uint64_t windowStart, std::uint32_t windowSize) {
  count_ = static_cast<std::size_t>(pattern.total);
  window_.open(windowStart, windowSize);
  if (arrange(pattern, tolerance)) consider();
}

// One random arrangement; false when it breaks a hard rule or cannot beat the best
// so far on the measures its players alone settle.
bool AttemptEvaluator::arrange(const CourtPattern& pattern, int tolerance) {
  const auto menNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.mens);
  const auto womenNeeded = static_cast<std::size_t>(2 * pattern.mixed + 4 * pattern.womens);
  if (menNeeded > men_.size() || womenNeeded > women_.size()) return false;
  ChosenMeasures chosen = men_.choose(menNeeded, window_);
  chosen.add(women_.choose(womenNeeded, window_));
  current_.projectedSpread = spreadOf(chosen);
  if (context_.exact.exact()) {
    current_.selectedPriority = context_.exact.unscaled(chosen.scaledPriority);
  }
  if (best_.found && cannotWin()) return false;
  men_.order(window_);
  women_.order(window_);
  orderTypes(pattern);
  std::size_t man = 0;
  std::size_t woman = 0;
  for (std::size_t g = 0; g < count_; ++g) {
    Group& group = groups_[g];
    group.type = types_[g];
    std::size_t filled = 0;
    const auto take = [&](const SearchSide& side, std::size_t& next, std::size_t n) {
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
bool AttemptEvaluator::cannotWin() const {
  const MatchingCandidate& best = best_.measures;
  if (current_.projectedSpread != best.projectedSpread) {
    return current_.projectedSpread > best.projectedSpread;
  }
  return context_.exact.exact() && current_.selectedPriority > best.selectedPriority;
}

// The game types, `mens` then `womens` then `mixed`, shuffled with the window's
// last draws in the order a shuffle reads them.
void AttemptEvaluator::orderTypes(const CourtPattern& pattern) {
  const auto types = std::span(types_).first(count_);
  std::fill_n(types.begin(), pattern.mens, GameType::Mens);
  std::fill_n(types.begin() + pattern.mens, pattern.womens, GameType::Womens);
  std::fill_n(types.begin() + pattern.mens + pattern.womens, pattern.mixed, GameType::Mixed);
  const std::size_t draws = count_ - 1;
  for (std::size_t i = 0; i < draws; ++i) {
    typePlaces_[i] = typeDrawsAt_ + static_cast<std::uint32_t>(i);
  }
  window_.read(std::span(typePlaces_).first(draws), std::span(typeDraws_).first(draws));
  shuffleWithDraws(types, std::span<const double>(typeDraws_).first(draws));
}

bool AttemptEvaluator::keepsHardRules(Group& group, int tolerance) const {
  Quartet four{};
  for (std::size_t i = 0; i < 4; ++i) four[i] = context_.classes.classOfEntry(group.entries[i]);
  // A four with a repeated id has no quartet key and fails every limit.
  const bool distinct = (four[0] != four[1]) & (four[0] != four[2]) & (four[0] != four[3]) &
                        (four[1] != four[2]) & (four[1] != four[3]) & (four[2] != four[3]);
  if (!distinct) return false;
  group.repeats = context_.quartets.countOf(four);
  return group.repeats <= tolerance && !context_.previous.overlaps(four);
}

void AttemptEvaluator::consider() {
  if (!context_.exact.exact()) {
    current_.selectedPriority = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      for (const std::uint32_t e : groups_[g].entries) {
        current_.selectedPriority += context_.request.players[e].priority;
      }
    }
  }
  current_.repeatedQuartets = 0;
  for (std::size_t g = 0; g < count_; ++g) {
    current_.repeatedQuartets += groups_[g].repeats == 1 ? 1 : 0;
  }
  if (!best_.found) return keep(false);
  const int leading = compareLeadingMeasures(current_, best_.measures);
  if (leading != 0) {
    if (leading < 0) keep(false);
    return;
  }
  // The quality score is the dearest measure and decides only on a tie.
  if (!best_.qualityKnown) {
    best_.measures.qualityScore = qualityOf(context_, best_);
    best_.qualityKnown = true;
  }
  if (qualityBelow(best_.measures.qualityScore)) keep(true);
}

void AttemptEvaluator::keep(bool qualityKnown) {
  best_.measures = current_;
  best_.qualityKnown = qualityKnown;
  best_.count = count_;
  std::copy_n(groups_.begin(), count_, best_.groups.begin());
  best_.found = true;
  best_.attempt = attempt_;
}

double AttemptEvaluator::spreadOf(const ChosenMeasures& chosen) const {
  const OpportunityRange& range = context_.range;
  const std::int64_t most = std::max(range.most, chosen.mostGames + 1);
  // Counts are whole, so when everyone at the least plays, the least moves up one.
  const std::int64_t least = chosen.atLeast < range.atLeast ? range.least : range.least + 1;
  return static_cast<double>(most - least);
}

// Whether the candidate's quality score is below `bound`, and if so, sets it. With
// costs that are never negative, sums only grow as terms are added (also as doubles
// round), so a partial sum, or the sum of the grade parts, that reaches the bound
// settles it.
bool AttemptEvaluator::qualityBelow(double bound) {
  if (context_.pairs.nonNegative()) {
    if (!context_.pairs.empty()) {
      double grades = 0;
      for (std::size_t g = 0; g < count_ && grades < bound; ++g) {
        grades += context_.gradeCosts.of(weightsOf(context_, groups_[g]),
                                         groups_[g].type == GameType::Mixed);
      }
      if (!(grades < bound)) return false;
    }
    double quality = 0;
    for (std::size_t g = 0; g < count_; ++g) {
      quality += costOf(context_, groups_[g]);
      if (!(quality < bound)) return false;
    }
    current_.qualityScore = quality;
    return true;
  }
  double quality = 0;
  for (std::size_t g = 0; g < count_; ++g) quality += costOf(context_, groups_[g]);
  current_.qualityScore = quality;
  return quality < bound;
}

}  // namespace plumora::matching::search
