#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "matching/draw_window.h"
#include "matching/matching_request.h"

namespace plumora::matching::search {

// The pool's priorities as whole multiples of one power of two, when every sum of
// any of them is exact in a double. Then the summed priority of a candidate can be
// added up in any order, as whole numbers, and still equals, bit for bit, the sum
// in group order; otherwise it has to be added in group order.
class ExactPriorities {
 public:
  explicit ExactPriorities(const std::vector<MatchingPlayer>& players);

  bool exact() const { return exact_; }
  // The priority of a request entry times the common power of two.
  std::int64_t scaled(std::size_t entry) const { return scaled_[entry]; }
  // A sum of scaled priorities as the priority sum it stands for.
  double unscaled(std::int64_t sum) const { return std::ldexp(static_cast<double>(sum), -scale_); }

 private:
  bool exact_ = false;
  int scale_ = 0;
  std::vector<std::int64_t> scaled_;
};

// Game counts of the pool and who holds the smallest, for the spread of a candidate
// without a pass over the whole pool.
struct OpportunityRange {
  std::int64_t least = 0;
  std::int64_t most = 0;
  std::size_t atLeast = 0;  // players whose count is the least

  explicit OpportunityRange(const std::vector<MatchingPlayer>& players);
};

// What the chosen players of an attempt add to the measures that do not depend on
// their order: the summed priority and the game-count spread.
struct ChosenMeasures {
  std::int64_t scaledPriority = 0;  // meaningful when the priorities are exact
  std::int64_t mostGames = 0;       // largest count among them, at least the pool's least
  std::size_t atLeast = 0;          // of them, players whose count is the pool's least

  void add(const ChosenMeasures& other);
};

// One gender's players of the pool and the front of their order in one attempt.
//
// A player's key is priority + draw x 10, so only players whose priority lies
// within ten points of the front can reach it; their draws are the only ones read.
// Players so far ahead that nobody can pass them are sure of their place; only the
// others' draws decide who is in the front, and the sure players' draws are read
// only when the attempt is worth ordering.
class SearchSide {
 public:
  // `firstDraw`: the place in each attempt's window of the draw of this side's
  // first player; the others follow in request order.
  SearchSide(const MatchingRequest& request, domain::Gender gender, std::uint32_t firstDraw,
             const ExactPriorities& exact, const OpportunityRange& range);

  std::size_t size() const { return entries_.size(); }

  // Settles who makes the front of `count` players (at most size()) in the open
  // attempt, as the `count` smallest keys would, ties to the earlier player.
  ChosenMeasures choose(std::size_t count, const DrawWindow& window);

  // Orders the chosen front by key, ties in request order, as a stable sort of all
  // keys would.
  void order(const DrawWindow& window);

  // The request entry at `place` of the ordered front.
  std::uint32_t entryAt(std::size_t place) const { return entries_[front_[place].position]; }

 private:
  struct Ranked {
    double key;
    std::uint32_t position;
  };

  struct Before {
    bool operator()(const Ranked& a, const Ranked& b) const {
      return a.key < b.key || (a.key == b.key && a.position < b.position);
    }
  };

  // For a front of one size: players sure of their place are the first `sure` of
  // the priority order, and none past the first `reachable` can reach it.
  struct Reach {
    std::uint32_t sure = 0;
    std::uint32_t reachable = 0;
    ChosenMeasures sureMeasures;
  };

  const Reach& reachOf(std::size_t count);
  std::size_t countUpTo(double limit) const;
  ChosenMeasures measuresOf(std::uint32_t position) const;
  // Fills the keys of `ranked` from the window.
  void readKeys(std::span<Ranked> ranked, const DrawWindow& window);
  // Sorts by key, ties in request order; `items` must be listed in priority order.
  void sortByKey(std::span<Ranked> items);

  std::uint32_t firstDraw_;
  std::int64_t leastGames_;
  std::vector<std::uint32_t> entries_;  // request entries of this gender, request order
  std::vector<double> priority_;        // by position
  std::vector<std::int64_t> scaled_;    // by position
  std::vector<std::int64_t> games_;     // by position
  std::vector<std::uint32_t> byPriority_;
  std::vector<std::optional<Reach>> reach_;  // by front size

  // The attempt in hand.
  const Reach* current_ = nullptr;
  std::size_t count_ = 0;
  std::vector<Ranked> doubtful_;  // players in doubt; the chosen ones first
  std::size_t chosen_ = 0;
  bool chosenKeysRead_ = false;
  std::vector<Ranked> front_;
  std::vector<Ranked> scratch_;
  std::vector<Ranked> sorted_;
  std::vector<std::uint32_t> buckets_;
  std::vector<std::uint32_t> bucketOf_;  // by position
  std::vector<std::uint32_t> places_;
  std::vector<double> draws_;
};

}  // namespace plumora::matching::search
