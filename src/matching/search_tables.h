#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "matching/flat_table.h"
#include "matching/matching_request.h"

// The request's string-keyed counts and groups, translated once per search into
// lookups by dense player numbers.
namespace plumora::matching::search {

// Each distinct id of the pool gets a number, its class; entries that share an id
// share the class.
class IdClasses {
 public:
  explicit IdClasses(const std::vector<MatchingPlayer>& players);

  std::uint32_t classOfEntry(std::size_t entry) const { return entryClass_[entry]; }
  std::size_t classCount() const { return ids_.size(); }
  const std::string& idOfClass(std::uint32_t cls) const { return *ids_[cls]; }
  // The class of an id, or -1 when no pool player has it.
  std::int64_t find(std::string_view id) const;

 private:
  std::vector<const std::string*> ids_;
  std::vector<std::uint32_t> entryClass_;
  std::unordered_map<std::string_view, std::uint32_t> classOfId_;
};

struct PairValues {
  double partner = 0;
  double opponent = 0;
};

class PairTable {
 public:
  PairTable(const MatchingRequest& request, const IdClasses& classes);
  PairValues get(std::uint32_t a, std::uint32_t b) const;
  // No two players of the pool have a count.
  bool empty() const { return table_.empty(); }
  // No count is negative, so that a game never costs less than its grade part.
  bool nonNegative() const { return nonNegative_; }

 private:
  bool nonNegative_ = true;
  struct Hash {
    std::size_t operator()(std::uint64_t key) const { return mixBits(key); }
  };
  FlatTable<std::uint64_t, PairValues, Hash> table_;
};

// The grade part of a game's cost for every four grades in group order: the grade
// mix plus the smallest grade gap a split allows, times 1000. Without pair counts
// it is the game's whole cost; with counts that are never negative it is a lower
// bound of it.
class GradeCosts {
 public:
  static const GradeCosts& table();
  double of(const std::array<int, 4>& weights, bool mixed) const {
    return costs_[mixed ? 1 : 0][indexOf(weights)];
  }

 private:
  static constexpr std::size_t kWeights = 7;  // weights 0 (no grade) to 6
  static std::size_t indexOf(const std::array<int, 4>& w) {
    return ((static_cast<std::size_t>(w[0]) * kWeights + static_cast<std::size_t>(w[1])) *
                kWeights +
            static_cast<std::size_t>(w[2])) *
               kWeights +
           static_cast<std::size_t>(w[3]);
  }
  GradeCosts();
  std::array<std::vector<double>, 2> costs_;
};

// Four classes; the table stores them in ascending order.
using Quartet = std::array<std::uint32_t, 4>;

class QuartetTable {
 public:
  QuartetTable(const QuartetCounts& counts, const IdClasses& classes);
  // The count of four distinct classes, in any order.
  int countOf(Quartet four) const;

 private:
  struct Hash {
    std::size_t operator()(const Quartet& q) const {
      return mixBits((std::uint64_t{q[0]} << 32 | q[1]) ^
                     mixBits(std::uint64_t{q[2]} << 32 | q[3]));
    }
  };
  FlatTable<Quartet, int, Hash> table_;
  std::vector<std::array<std::uint64_t, 2>> signature_;  // by class: 128 bits
};

// Which previous groups each class belongs to.
class PreviousGroups {
 public:
  PreviousGroups(const std::vector<std::vector<std::string>>& groups, const IdClasses& classes);
  // True when one previous group holds three or more of the four distinct classes.
  bool overlaps(const Quartet& four) const;

 private:
  static constexpr std::int64_t kInNone = -1;
  static constexpr std::int64_t kInSeveral = -2;

  std::vector<std::uint32_t> start_;   // per class, into groups_; one extra at the end
  std::vector<std::uint32_t> groups_;  // previous-group numbers, ascending per class
  std::vector<std::int64_t> only_;     // per class: its one group, kInNone or kInSeveral
};

}  // namespace plumora::matching::search
