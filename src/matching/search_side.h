#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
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

// A player's key is priority + draw x 10, so only players whose priority lies
// within ten points of the front of the order can reach it; their draws are the
// only ones read. Players so far ahead that nobody can pass them are sure of their
// place; only the others' draws decide who is in the front, and the sure players'
// draws are read only when the attempt is worth ordering.

// One gender's players of the pool, numbered by rank: their place in the order of
// priority (request order among equal priorities). Read-only while attempts run.
class SideRanks {
 public:
  // `firstDraw`: the place in each attempt's window of the draw of this side's
  // first player; the others follow in request order.
  SideRanks(const MatchingRequest& request, domain::Gender gender, std::uint32_t firstDraw,
            const ExactPriorities& exact, const OpportunityRange& range);

  std::size_t size() const { return entry_.size(); }

  // For a front of `count` players: the first `sure` ranks are in it whatever the
  // draws, and no rank from `reachable` on can reach it.
  struct Reach {
    std::uint32_t sure = 0;
    std::uint32_t reachable = 0;
    ChosenMeasures sureMeasures;
    // The most any choice of the players in doubt can do for the measures: the
    // least priority, the smallest largest game count, the most players at the
    // pool's least count.
    ChosenMeasures bestMeasures;
    double cutoff = 0;  // see cutoffFor
  };

  // Works out the reach of a front size before attempts read it.
  void prepare(std::size_t count);
  const Reach& reach(std::size_t count) const { return *reach_[count]; }

 private:
  friend class SearchSide;

  std::size_t countUpTo(double limit) const;
  ChosenMeasures measuresOf(std::uint32_t rank) const {
    return ChosenMeasures{scaled_[rank], games_[rank], games_[rank] == leastGames_};
  }
  double cutoffFor(std::uint32_t from, std::uint32_t to, std::size_t chosen) const;
  ChosenMeasures bestChoiceOf(const Reach& reach, std::size_t chosen) const;

  std::int64_t leastGames_;
  // By rank.
  std::vector<std::uint32_t> entry_;     // request entry
  std::vector<std::uint32_t> position_;  // place among this side in request order
  std::vector<std::uint32_t> place_;     // place of the draw in the attempt's window
  std::vector<double> priority_;
  std::vector<std::int64_t> scaled_;
  std::vector<std::int64_t> games_;
  std::vector<std::optional<Reach>> reach_;  // by front size
  // By rank: the end of the block of ranks whose keys can interleave with its own
  // (priorities within 10 of a neighbour's); keys of later blocks are all larger.
  std::vector<std::uint32_t> blockEnd_;
};

// The front of one side's order in the attempt in hand; one per thread.
class SearchSide {
 public:
  explicit SearchSide(const SideRanks& ranks);

  std::size_t size() const { return ranks_.size(); }

  // Settles who makes the front of `count` players (at most size(), prepared) in
  // the open attempt, as the `count` smallest keys would, ties to the earlier player.
  ChosenMeasures choose(std::size_t count, const DrawWindow& window);

  // Orders the chosen front by key, ties in request order, as a stable sort of all
  // keys would.
  void order(const DrawWindow& window);

  // The request entry at `place` of the ordered front.
  std::uint32_t entryAt(std::size_t place) const { return ranks_.entry_[front_[place].rank]; }

 private:
  struct Ranked {
    double key;
    std::uint32_t rank;
  };

  // Reads the draws of ranks [from, to) into draws_.
  void readDraws(std::uint32_t from, std::uint32_t to, const DrawWindow& window);
  // Lists in listed_, in rank order, the keys below `cutoff` of the ranks whose
  // draws were read last; returns how many.
  std::size_t listKeys(std::uint32_t from, std::uint32_t to, double cutoff);
  // Puts the `count` smallest of `items` (listed in rank order, keys below
  // `bound`) first in `out`, sorted, ties in request order.
  void sortSmallest(std::span<const Ranked> items, std::size_t count, double bound,
                    std::vector<Ranked>& out);
  std::size_t sortBlock(std::span<const Ranked> items, std::size_t count, double bound,
                        std::span<Ranked> out);
  bool before(const Ranked& a, const Ranked& b) const {
    return a.key < b.key || (a.key == b.key && ranks_.position_[a.rank] < ranks_.position_[b.rank]);
  }

  const SideRanks& ranks_;
  const SideRanks::Reach* current_ = nullptr;
  std::size_t count_ = 0;
  bool chosenKeysRead_ = false;
  std::vector<double> draws_;
  std::vector<Ranked> listed_;
  std::vector<Ranked> chosen_;
  std::vector<Ranked> sure_;
  std::vector<Ranked> front_;
  std::vector<std::uint32_t> buckets_;
  std::vector<std::uint32_t> bucketOf_;
};

}  // namespace plumora::matching::search
