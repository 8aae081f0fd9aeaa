#include "matching/search_side.h"

#include <algorithm>

namespace plumora::matching::search {

namespace {
constexpr double kJitter = 10;
}

SearchSide::SearchSide(const MatchingRequest& request, domain::Gender gender) {
  for (std::size_t i = 0; i < request.players.size(); ++i) {
    if (request.players[i].gender != gender) continue;
    entries_.push_back(static_cast<std::uint32_t>(i));
    priority_.push_back(request.players[i].priority);
  }
  byPriority_.resize(entries_.size());
  for (std::uint32_t p = 0; p < byPriority_.size(); ++p) byPriority_[p] = p;
  std::stable_sort(
      byPriority_.begin(), byPriority_.end(),
      [this](std::uint32_t a, std::uint32_t b) { return priority_[a] < priority_[b]; });
  keys_.resize(entries_.size());
  front_.resize(entries_.size());
}

void SearchSide::draw(platform::Random& random) {
  for (std::size_t p = 0; p < keys_.size(); ++p) keys_[p] = priority_[p] + random.next() * kJitter;
}

bool SearchSide::orderFront(std::size_t count) {
  if (count > entries_.size()) return false;
  if (count == 0) return true;
  std::size_t filled = 0;
  // A key is never below its priority, so once the front is full, players whose
  // priority lies beyond its last key cannot enter it.
  for (const std::uint32_t p : byPriority_) {
    if (filled == count && priority_[p] > front_[count - 1].key) break;
    insert(Ranked{keys_[p], p}, filled, count);
  }
  return true;
}

void SearchSide::insert(const Ranked& item, std::size_t& filled, std::size_t count) {
  std::size_t at = 0;
  if (filled < count) {
    at = filled++;
  } else if (before(item, front_[count - 1])) {
    at = count - 1;
  } else {
    return;
  }
  while (at > 0 && before(item, front_[at - 1])) {
    front_[at] = front_[at - 1];
    --at;
  }
  front_[at] = item;
}

}  // namespace plumora::matching::search
