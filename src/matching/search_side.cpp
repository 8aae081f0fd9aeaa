#include "matching/search_side.h"

#include <algorithm>
#include <cmath>

namespace plumora::matching::search {

namespace {

constexpr double kJitter = 10;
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
    // A power that makes one priority whole makes every smaller power's whole ones whole too.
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

SearchSide::SearchSide(const MatchingRequest& request, domain::Gender gender,
                       std::uint32_t firstDraw, const ExactPriorities& exact,
                       const OpportunityRange& range)
    : firstDraw_(firstDraw), leastGames_(range.least) {
  for (std::size_t i = 0; i < request.players.size(); ++i) {
    const auto& player = request.players[i];
    if (player.gender != gender) continue;
    entries_.push_back(static_cast<std::uint32_t>(i));
    priority_.push_back(player.priority);
    scaled_.push_back(exact.exact() ? exact.scaled(i) : 0);
    games_.push_back(player.opportunityCount);
  }
  byPriority_.resize(entries_.size());
  for (std::uint32_t p = 0; p < byPriority_.size(); ++p) byPriority_[p] = p;
  std::stable_sort(
      byPriority_.begin(), byPriority_.end(),
      [this](std::uint32_t a, std::uint32_t b) { return priority_[a] < priority_[b]; });
  reach_.resize(entries_.size() + 1);
  doubtful_.resize(entries_.size());
  front_.resize(entries_.size());
  scratch_.resize(entries_.size());
  sorted_.resize(entries_.size());
  buckets_.resize(entries_.size() + 1);
  bucketOf_.resize(entries_.size());
  places_.resize(entries_.size());
  draws_.resize(entries_.size());
}

std::size_t SearchSide::countUpTo(double limit) const {
  return static_cast<std::size_t>(
      std::upper_bound(byPriority_.begin(), byPriority_.end(), limit,
                       [this](double l, std::uint32_t p) { return l < priority_[p]; }) -
      byPriority_.begin());
}

ChosenMeasures SearchSide::measuresOf(std::uint32_t position) const {
  return ChosenMeasures{scaled_[position], games_[position], games_[position] == leastGames_};
}

// A key is never below its priority nor above priority + 10 (as the double sum
// rounds), so a player whose priority lies above the count-th player's priority + 10
// always has `count` keys before it, and a player is sure of a place when fewer than
// `count` others have a priority at most its own + 10.
const SearchSide::Reach& SearchSide::reachOf(std::size_t count) {
  auto& cached = reach_[count];
  if (cached) return *cached;
  Reach reach;
  reach.sureMeasures.mostGames = leastGames_;
  if (count > 0) {
    reach.reachable =
        static_cast<std::uint32_t>(countUpTo(priority_[byPriority_[count - 1]] + kJitter));
    while (reach.sure < count &&
           countUpTo(priority_[byPriority_[reach.sure]] + kJitter) - 1 < count) {
      reach.sureMeasures.add(measuresOf(byPriority_[reach.sure]));
      ++reach.sure;
    }
  }
  cached = reach;
  return *cached;
}

void SearchSide::readKeys(std::span<Ranked> ranked, const DrawWindow& window) {
  for (std::size_t i = 0; i < ranked.size(); ++i) places_[i] = firstDraw_ + ranked[i].position;
  window.read(std::span(places_).first(ranked.size()), std::span(draws_).first(ranked.size()));
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    ranked[i].key = priority_[ranked[i].position] + draws_[i] * kJitter;
  }
}

ChosenMeasures SearchSide::choose(std::size_t count, const DrawWindow& window) {
  current_ = &reachOf(count);
  count_ = count;
  const std::size_t sure = current_->sure;
  const std::size_t doubtful = current_->reachable - sure;
  chosen_ = count - sure;
  for (std::size_t i = 0; i < doubtful; ++i) doubtful_[i].position = byPriority_[sure + i];
  chosenKeysRead_ = chosen_ > 0 && chosen_ < doubtful;
  if (chosenKeysRead_) {
    const auto inDoubt = std::span(doubtful_).first(doubtful);
    readKeys(inDoubt, window);
    sortByKey(inDoubt);
  }
  ChosenMeasures measures = current_->sureMeasures;
  for (std::size_t i = 0; i < chosen_; ++i) measures.add(measuresOf(doubtful_[i].position));
  return measures;
}

void SearchSide::order(const DrawWindow& window) {
  const std::size_t sure = current_->sure;
  const auto sureOnes = std::span(scratch_).first(sure);
  for (std::size_t i = 0; i < sure; ++i) sureOnes[i].position = byPriority_[i];
  readKeys(sureOnes, window);
  sortByKey(sureOnes);
  const auto chosen = std::span(doubtful_).first(chosen_);
  if (!chosenKeysRead_) {
    readKeys(chosen, window);
    sortByKey(chosen);
  }
  std::merge(sureOnes.begin(), sureOnes.end(), chosen.begin(), chosen.end(), front_.begin(),
             Before{});
}

// Keys of players listed in priority order. Counting them into buckets of equal
// width between the smallest priority and the largest + 10 leaves only neighbours
// out of order, which insertion then puts right; keys spread too unevenly for the
// buckets to part them fall back to a plain sort.
void SearchSide::sortByKey(std::span<Ranked> items) {
  const Before before;
  const auto insertionSort = [&](std::span<Ranked> span) {
    for (std::size_t i = 1; i < span.size(); ++i) {
      const Ranked item = span[i];
      std::size_t at = i;
      while (at > 0 && before(item, span[at - 1])) {
        span[at] = span[at - 1];
        --at;
      }
      span[at] = item;
    }
  };
  const std::size_t n = items.size();
  if (n <= kFewKeys) {
    insertionSort(items);
    return;
  }
  const double low = priority_[items.front().position];
  const double width = priority_[items.back().position] + kJitter - low;
  const double scale = width > 0 ? static_cast<double>(n) / width : 0;
  std::fill_n(buckets_.begin(), n + 1, 0u);
  std::uint32_t fullest = 0;
  for (const Ranked& item : items) {
    const auto b = std::min(n - 1, static_cast<std::size_t>((item.key - low) * scale));
    bucketOf_[item.position] = static_cast<std::uint32_t>(b);
    fullest = std::max(fullest, ++buckets_[b + 1]);
  }
  if (fullest > kFewKeys) {
    std::sort(items.begin(), items.end(), before);
    return;
  }
  for (std::size_t b = 1; b <= n; ++b) buckets_[b] += buckets_[b - 1];
  for (const Ranked& item : items) sorted_[buckets_[bucketOf_[item.position]]++] = item;
  std::copy_n(sorted_.begin(), n, items.begin());
  insertionSort(items);
}

}  // namespace plumora::matching::search
