#include "matching/search_side.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plumora::matching::search {

namespace {

constexpr double kJitter = 10;
constexpr double kNoCutoff = std::numeric_limits<double>::infinity();
// Buckets per key: with keys spread evenly, few share a bucket.
constexpr std::size_t kBucketsPerKey = 2;
// Up to this many keys are sorted by insertion alone.
constexpr std::size_t kFewKeys = 16;
// Beyond this power of two no pool of whole numbers stays below 2^53 in sum.
constexpr int kMostScale = 64;
constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;

bool whole(double x) { return std::trunc(x) == x; }

}  // namespace

ExactPriorities::ExactPriorities(const std::vector<MatchingPlayer>& players) {
  int scale = 0;
  for (const auto& p : players) {
    // A priority made whole by one power of two stays whole at every higher one.
    while (scale <= kMostScale && !whole(std::ldexp(p.priority, scale))) ++scale;
    if (scale > kMostScale) return;
  }
  std::uint64_t total = 0;
  scaled_.reserve(players.size());
  for (const auto& p : players) {
    const double x = std::ldexp(p.priority, scale);
    if (std::fabs(x) >= static_cast<double>(kExactLimit)) return;
    total += static_cast<std::uint64_t>(std::fabs(x));
    if (total >= kExactLimit) return;
    scaled_.push_back(static_cast<std::int64_t>(x));
  }
  scale_ = scale;
  exact_ = true;
}

OpportunityRange::OpportunityRange(const std::vector<MatchingPlayer>& players) {
  if (players.empty()) return;
  least = most = players.front().opportunityCount;
  for (const auto& p : players) {
    least = std::min(least, p.opportunityCount);
    most = std::max(most, p.opportunityCount);
  }
  for (const auto& p : players) atLeast += p.opportunityCount == least ? 1 : 0;
}

void ChosenMeasures::add(const ChosenMeasures& other) {
  scaledPriority += other.scaledPriority;
  mostGames = std::max(mostGames, other.mostGames);
  atLeast += other.atLeast;
}

SideRanks::SideRanks(const MatchingRequest& request, domain::Gender gender, std::uint32_t firstDraw,
                     const ExactPriorities& exact, const OpportunityRange& range)
    : leastGames_(range.least) {
  std::vector<std::uint32_t> entries;
  for (std::size_t i = 0; i < request.players.size(); ++i) {
    if (request.players[i].gender == gender) entries.push_back(static_cast<std::uint32_t>(i));
  }
  std::vector<std::uint32_t> byPriority(entries.size());
  for (std::uint32_t p = 0; p < byPriority.size(); ++p) byPriority[p] = p;
  std::stable_sort(byPriority.begin(), byPriority.end(), [&](std::uint32_t a, std::uint32_t b) {
    return request.players[entries[a]].priority < request.players[entries[b]].priority;
  });
  for (const std::uint32_t position : byPriority) {
    const std::uint32_t entry = entries[position];
    const auto& player = request.players[entry];
    entry_.push_back(entry);
    position_.push_back(position);
    place_.push_back(firstDraw + position);
    priority_.push_back(player.priority);
    scaled_.push_back(exact.exact() ? exact.scaled(entry) : 0);
    games_.push_back(player.opportunityCount);
  }
  reach_.resize(entries.size() + 1);
  blockEnd_.resize(entries.size());
  for (std::size_t rank = entries.size(); rank-- > 0;) {
    const bool lastOfBlock =
        rank + 1 == entries.size() || priority_[rank] + kJitter < priority_[rank + 1];
    blockEnd_[rank] = lastOfBlock ? static_cast<std::uint32_t>(rank + 1) : blockEnd_[rank + 1];
  }
}

std::size_t SideRanks::countUpTo(double limit) const {
  return static_cast<std::size_t>(std::upper_bound(priority_.begin(), priority_.end(), limit) -
                                  priority_.begin());
}

// A key is never below its priority nor above priority + 10 (as the double sum
// rounds), so a player whose priority lies above the count-th player's priority + 10
// always has `count` keys before it, and a player is sure of a place when fewer than
// `count` others have a priority at most its own + 10.
void SideRanks::prepare(std::size_t count) {
  auto& cached = reach_[count];
  if (cached) return;
  Reach reach;
  reach.sureMeasures.mostGames = leastGames_;
  if (count > 0) {
    reach.reachable = static_cast<std::uint32_t>(countUpTo(priority_[count - 1] + kJitter));
    while (reach.sure < count && countUpTo(priority_[reach.sure] + kJitter) - 1 < count) {
      reach.sureMeasures.add(measuresOf(reach.sure));
      ++reach.sure;
    }
    reach.cutoff = cutoffFor(reach.sure, reach.reachable, count - reach.sure);
  }
  reach.bestMeasures = bestChoiceOf(reach, count - reach.sure);
  cached = reach;
}

// Ranks ascend with priority, so the least summed priority takes the first ranks in
// doubt; the game counts are bounded each on its own, as if the fewest-games players
// could always be the ones chosen.
ChosenMeasures SideRanks::bestChoiceOf(const Reach& reach, std::size_t chosen) const {
  ChosenMeasures best = reach.sureMeasures;
  std::vector<std::int64_t> games(games_.begin() + reach.sure, games_.begin() + reach.reachable);
  std::sort(games.begin(), games.end());
  for (std::size_t i = 0; i < chosen; ++i) {
    best.scaledPriority += scaled_[reach.sure + i];
    best.mostGames = std::max(best.mostGames, games[i]);
    best.atLeast += games[i] == leastGames_ ? 1 : 0;
  }
  return best;
}

// A key below which, with draws spread evenly over [0, 1), the expected number of
// keys of ranks [from, to) exceeds `chosen` by a wide margin, so that one pass can
// set aside the keys that cannot be among the smallest (the rare attempt whose keys
// fall short lists them all again). Infinity when most of them are chosen.
double SideRanks::cutoffFor(std::uint32_t from, std::uint32_t to, std::size_t chosen) const {
  const double wanted =
      static_cast<double>(chosen) + 3 * std::sqrt(static_cast<double>(chosen)) + 3;
  if (wanted * 1.25 >= static_cast<double>(to - from)) return kNoCutoff;
  const auto expectedBelow = [&](double cutoff) {
    double expected = 0;
    for (std::uint32_t rank = from; rank < to; ++rank) {
      expected += std::clamp((cutoff - priority_[rank]) / kJitter, 0.0, 1.0);
    }
    return expected;
  };
  double low = priority_[from];
  double high = priority_[to - 1] + kJitter;
  for (int step = 0; step < 64 && low < high; ++step) {
    const double middle = low + (high - low) / 2;
    (expectedBelow(middle) < wanted ? low : high) = middle;
  }
  return high;
}

SearchSide::SearchSide(const SideRanks& ranks) : ranks_(ranks) {
  const std::size_t n = ranks.size();
  draws_.resize(n);
  listed_.resize(n);
  chosen_.resize(n);
  sure_.resize(n);
  front_.resize(n);
  buckets_.resize(kBucketsPerKey * n);
  bucketOf_.resize(n);
}

void SearchSide::readDraws(std::uint32_t from, std::uint32_t to, const DrawWindow& window) {
  const std::size_t n = to - from;
  window.read(std::span(ranks_.place_).subspan(from, n), std::span(draws_).first(n));
}

std::size_t SearchSide::listKeys(std::uint32_t from, std::uint32_t to, double cutoff) {
  std::size_t listed = 0;
  for (std::uint32_t rank = from; rank < to; ++rank) {
    const double key = ranks_.priority_[rank] + draws_[rank - from] * kJitter;
    listed_[listed] = Ranked{key, rank};
    listed += key < cutoff ? 1 : 0;
  }
  return listed;
}

ChosenMeasures SearchSide::choose(std::size_t count, const DrawWindow& window) {
  current_ = &ranks_.reach(count);
  count_ = count;
  const std::uint32_t sure = current_->sure;
  const std::uint32_t reachable = current_->reachable;
  const std::size_t chosen = count - sure;
  chosenKeysRead_ = chosen > 0 && chosen < reachable - sure;
  ChosenMeasures measures = current_->sureMeasures;
  if (chosenKeysRead_) {
    readDraws(sure, reachable, window);
    double bound = current_->cutoff;
    std::size_t listed = listKeys(sure, reachable, bound);
    if (listed < chosen) {
      bound = kNoCutoff;
      listed = listKeys(sure, reachable, bound);
    }
    sortSmallest(std::span(listed_).first(listed), chosen, bound, chosen_);
    for (std::size_t i = 0; i < chosen; ++i) measures.add(ranks_.measuresOf(chosen_[i].rank));
  } else {
    // None of the players in doubt is chosen, or all of them are (the front reaches
    // no further than `count`): the best choice is the choice.
    measures = current_->bestMeasures;
  }
  return measures;
}

void SearchSide::order(const DrawWindow& window) {
  const auto count = static_cast<std::uint32_t>(count_);
  const std::uint32_t sure = chosenKeysRead_ ? current_->sure : count;
  readDraws(0, sure, window);
  sortSmallest(std::span(listed_).first(listKeys(0, sure, kNoCutoff)), sure, kNoCutoff,
               chosenKeysRead_ ? sure_ : front_);
  if (!chosenKeysRead_) return;
  std::merge(sure_.begin(), sure_.begin() + sure, chosen_.begin(),
             chosen_.begin() + static_cast<std::ptrdiff_t>(count - sure), front_.begin(),
             [this](const Ranked& a, const Ranked& b) { return before(a, b); });
}

// Listed in order of priority, keys fall into blocks: ranks whose priorities lie
// within 10 of their neighbour's. Every key of a block is below every key of the
// next, so blocks are sorted one after the other until `count` keys are in place.
void SearchSide::sortSmallest(std::span<const Ranked> items, std::size_t count, double bound,
                              std::vector<Ranked>& out) {
  std::size_t placed = 0;
  for (std::size_t first = 0; placed < count && first < items.size();) {
    const std::uint32_t end = ranks_.blockEnd_[items[first].rank];
    std::size_t last = first;
    while (last < items.size() && items[last].rank < end) ++last;
    placed += sortBlock(items.subspan(first, last - first), count - placed, bound,
                        std::span(out).subspan(placed));
    first = last;
  }
}

// Keys of one block lie between its first priority and its last + 10 (or the bound).
// Counting them into buckets of equal width parts them in order but for neighbours,
// which insertion puts right; equal keys always share a bucket, so the buckets up to
// the one that reaches `count` hold the smallest keys. Keys too unevenly spread for
// the buckets to part them get a plain sort. Returns how many keys were put in order
// (all of the block's, or at least `count`).
std::size_t SearchSide::sortBlock(std::span<const Ranked> items, std::size_t count, double bound,
                                  std::span<Ranked> out) {
  const auto less = [this](const Ranked& a, const Ranked& b) { return before(a, b); };
  const auto insertionSort = [&](std::span<Ranked> span) {
    for (std::size_t i = 1; i < span.size(); ++i) {
      const Ranked item = span[i];
      std::size_t at = i;
      while (at > 0 && less(item, span[at - 1])) {
        span[at] = span[at - 1];
        --at;
      }
      span[at] = item;
    }
  };
  const std::size_t n = items.size();
  if (n <= kFewKeys) {
    std::copy(items.begin(), items.end(), out.begin());
    insertionSort(out.first(n));
    return n;
  }
  const double low = ranks_.priority_[items.front().rank];
  const double width = std::min(bound, ranks_.priority_[items.back().rank] + kJitter) - low;
  const std::size_t buckets = kBucketsPerKey * n;
  const double scale = width > 0 ? static_cast<double>(buckets) / width : 0;
  const auto lastBucket = static_cast<std::int32_t>(buckets - 1);
  std::fill_n(buckets_.begin(), buckets, 0u);
  for (std::size_t i = 0; i < n; ++i) {
    // (key - low) * scale lies in [0, buckets] give or take rounding: 32 bits do.
    const auto b = static_cast<std::uint32_t>(
        std::min(lastBucket, static_cast<std::int32_t>((items[i].key - low) * scale)));
    bucketOf_[i] = b;
    ++buckets_[b];
  }
  // Counts become starting places up to the bucket that reaches `count`: the keys
  // up to there are the ones to sort. The later buckets all start where those end,
  // so their keys land past them and are not looked at again.
  std::uint32_t placed = 0;
  std::uint32_t fullest = 0;
  std::size_t b = 0;
  while (b < buckets && placed < count) {
    const std::uint32_t size = buckets_[b];
    fullest = std::max(fullest, size);
    buckets_[b++] = placed;
    placed += size;
  }
  std::fill(buckets_.begin() + static_cast<std::ptrdiff_t>(b),
            buckets_.begin() + static_cast<std::ptrdiff_t>(buckets), placed);
  for (std::size_t i = 0; i < n; ++i) out[buckets_[bucketOf_[i]]++] = items[i];
  const auto smallest = out.first(placed);
  if (fullest > kFewKeys) {
    std::sort(smallest.begin(), smallest.end(), less);
  } else {
    insertionSort(smallest);
  }
  return placed;
}

}  // namespace plumora::matching::search
