/*
 * Turns the string-keyed inputs of a matching request into tables indexed by small player classes
 * for the search. IdClasses numbers each distinct id once. PairTable, QuartetTable and
 * PreviousGroups then re-read the "::"-joined pair and quartet keys and the previous groups in
 * terms of those classes, dropping anything that names an id outside the pool. GradeCosts is a
 * single shared table of grade costs for every four weights, built on first use.
 */
#include "matching/search_tables.h"

#include <algorithm>

#include "matching/cost_formulas.h"
#include "matching/pair_keys.h"

namespace plumora::matching::search {
namespace {

constexpr std::string_view kSeparator = "::";

// Calls found(classes) for every way to read `key` as `parts` pool ids joined by
// "::". Ids may themselves contain "::", so every split point is tried.
template <typename Found>
void forEachReading(std::string_view key, std::size_t parts, const IdClasses& ids,
                    std::array<std::uint32_t, 4>& classes, std::size_t done, const Found& found) {
  // For the last part, the whole remaining key must be one pool id.
  if (done + 1 == parts) {
    const auto cls = ids.find(key);
    if (cls < 0) return;
    classes[done] = static_cast<std::uint32_t>(cls);
    found(classes);
    return;
  }
  // Searching again from at + 1 also tries overlapping separators, so ":::" is split at both of
  // its positions.
  for (std::size_t at = key.find(kSeparator); at != std::string_view::npos;
       at = key.find(kSeparator, at + 1)) {
    const auto cls = ids.find(key.substr(0, at));
    if (cls < 0) continue;
    classes[done] = static_cast<std::uint32_t>(cls);
    forEachReading(key.substr(at + kSeparator.size()), parts, ids, classes, done + 1, found);
  }
}

// Ordering the two classes makes (a, b) and (b, a) the same word. For example, classes 7 and 3
// both give 3 << 32 | 7.
std::uint64_t pairWord(std::uint32_t a, std::uint32_t b) {
  if (b < a) std::swap(a, b);
  return std::uint64_t{a} << 32 | b;
}

// Whether `key` is the pair key of ids a and b, without building it.
bool isPairKeyOf(std::string_view key, std::string_view a, std::string_view b) {
  // The pair key puts the id that is smaller by code units first.
  if (codeUnitLess(b, a)) std::swap(a, b);
  return key.size() == a.size() + kSeparator.size() + b.size() && key.starts_with(a) &&
         key.substr(a.size(), kSeparator.size()) == kSeparator && key.ends_with(b);
}

struct PairCount {
  std::uint64_t pair;
  bool partners;
  double value;
};

void addPairCounts(const PairCountMap& counts, bool partners, const IdClasses& ids,
                   std::vector<PairCount>& into) {
  for (const auto& [key, value] : counts) {
    std::array<std::uint32_t, 4> classes{};
    // A key such as "x::y::z" may read as "x::y" with "z" and as "x" with "y::z". Each reading is
    // kept only when it is exactly the key the search would build for those two ids.
    forEachReading(key, 2, ids, classes, 0, [&](const std::array<std::uint32_t, 4>& c) {
      // Only the key the search itself would build for these two counts.
      if (!isPairKeyOf(key, ids.idOfClass(c[0]), ids.idOfClass(c[1]))) return;
      into.push_back(PairCount{pairWord(c[0], c[1]), partners, value});
    });
  }
}

}  // namespace

IdClasses::IdClasses(const std::vector<MatchingPlayer>& players) {
  entryClass_.reserve(players.size());
  for (const auto& player : players) {
    // A repeated id shares the class of its first entry. ids_ holds pointers into `players`, which
    // must therefore outlive this object unchanged.
    const auto [it, added] = classOfId_.emplace(player.id, static_cast<std::uint32_t>(ids_.size()));
    if (added) ids_.push_back(&player.id);
    entryClass_.push_back(it->second);
  }
}

// Returns -1 for an id outside the pool, which callers test with cls < 0.
std::int64_t IdClasses::find(std::string_view id) const {
  const auto found = classOfId_.find(id);
  if (found == classOfId_.end()) return -1;
  return found->second;
}

PairTable::PairTable(const MatchingRequest& request, const IdClasses& classes) {
  std::vector<PairCount> counts;
  addPairCounts(request.partnerCounts, true, classes, counts);
  addPairCounts(request.opponentCounts, false, classes, counts);
  // A pair has at most one key, so at most one partner and one opponent count.
  std::sort(counts.begin(), counts.end(),
            [](const PairCount& a, const PairCount& b) { return a.pair < b.pair; });
  std::vector<std::pair<std::uint64_t, PairValues>> values;
  values.reserve(counts.size());
  for (const PairCount& count : counts) {
    // Sorting by pair puts both counts of a pair next to each other, so they merge into one
    // PairValues.
    if (values.empty() || values.back().first != count.pair) {
      values.emplace_back(count.pair, PairValues{});
    }
    PairValues& merged = values.back().second;
    (count.partners ? merged.partner : merged.opponent) = count.value;
  }
  for (const auto& [pair, merged] : values) {
    // The negated test also clears the flag when a value is NaN, not only when it is negative.
    if (!(merged.partner >= 0 && merged.opponent >= 0)) nonNegative_ = false;
  }
  table_ = decltype(table_)(values);
}

PairValues PairTable::get(std::uint32_t a, std::uint32_t b) const {
  const PairValues* found = table_.find(pairWord(a, b));
  return found ? *found : PairValues{};
}

const GradeCosts& GradeCosts::table() {
  // A function-local static is built once, on first call, and shared by all later calls.
  static const GradeCosts costs;
  return costs;
}

GradeCosts::GradeCosts() {
  const auto none = [](int, int) { return 0.0; };
  for (const bool mixed : {false, true}) {
    auto& costs = costs_[mixed ? 1 : 0];
    // There is one entry per ordered four of weights, with a separate table for mixed and for
    // same-gender games.
    costs.resize(kWeights * kWeights * kWeights * kWeights);
    std::array<int, 4> w{};
    for (w[0] = 0; w[0] < static_cast<int>(kWeights); ++w[0]) {
      for (w[1] = 0; w[1] < static_cast<int>(kWeights); ++w[1]) {
        for (w[2] = 0; w[2] < static_cast<int>(kWeights); ++w[2]) {
          for (w[3] = 0; w[3] < static_cast<int>(kWeights); ++w[3]) {
            // Each entry is the group cost plus the best split's cost, with every partner and
            // opponent count taken as zero by `none`.
            costs[indexOf(w)] =
                formulas::groupCostOfWeights(w) + formulas::bestSplit(w, mixed, none, none).second;
          }
        }
      }
    }
  }
}

QuartetTable::QuartetTable(const QuartetCounts& counts, const IdClasses& classes) {
  std::vector<std::pair<Quartet, int>> entries;
  for (const auto& [key, count] : counts) {
    std::array<std::uint32_t, 4> found{};
    forEachReading(key, 4, classes, found, 0, [&](const std::array<std::uint32_t, 4>& c) {
      const auto canonical = quartetKey({classes.idOfClass(c[0]), classes.idOfClass(c[1]),
                                         classes.idOfClass(c[2]), classes.idOfClass(c[3])});
      // Only readings that rebuild exactly the stored key count.
      if (canonical != key) return;
      Quartet sorted = c;
      std::sort(sorted.begin(), sorted.end());
      entries.emplace_back(sorted, count);
    });
  }
  // A key can be read more than once when ids hold "::"; every reading gives the same four.
  std::sort(entries.begin(), entries.end());
  // A key read several ways gives identical entries, and only one of each is kept.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  table_ = decltype(table_)(entries);
  signature_.resize(classes.classCount());
  for (const auto& [four, count] : entries) {
    // The hash's top seven bits pick one of 128 bits, stored across two words per class.
    const std::size_t bit = Hash{}(four) >> 57;  // 0 to 127
    for (const std::uint32_t cls : four) signature_[cls][bit / 64] |= std::uint64_t{1} << bit % 64;
  }
}

int QuartetTable::countOf(Quartet four) const {
  // Each stored four marks one bit in its players' signatures; a four whose players
  // share no marked bit is not stored.
  if (table_.empty()) return 0;
  std::uint64_t shared = 0;
  for (std::size_t word = 0; word < 2; ++word) {
    shared |= signature_[four[0]][word] & signature_[four[1]][word] & signature_[four[2]][word] &
              signature_[four[3]][word];
  }
  // With no common bit the four is surely absent. A common bit can come from different fours, so
  // the lookup below still decides.
  if (shared == 0) return 0;
  // Stored fours are sorted by class, so the query is sorted to match.
  std::sort(four.begin(), four.end());
  const int* found = table_.find(four);
  return found ? *found : 0;
}

PreviousGroups::PreviousGroups(const std::vector<std::vector<std::string>>& groups,
                               const IdClasses& classes) {
  std::vector<std::vector<std::uint32_t>> byClass(classes.classCount());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const auto& id : groups[g]) {
      const auto cls = classes.find(id);
      if (cls < 0) continue;
      auto& list = byClass[static_cast<std::size_t>(cls)];
      // Groups are visited in rising order, so each list stays sorted for binary_search, and an id
      // listed twice in one group records that group once.
      if (list.empty() || list.back() != g) list.push_back(static_cast<std::uint32_t>(g));
    }
  }
  start_.reserve(byClass.size() + 1);
  for (const auto& list : byClass) {
    start_.push_back(static_cast<std::uint32_t>(groups_.size()));
    groups_.insert(groups_.end(), list.begin(), list.end());
  }
  start_.push_back(static_cast<std::uint32_t>(groups_.size()));
  only_.reserve(byClass.size());
  for (const auto& list : byClass) {
    // only_ holds the single group index when there is one, kInNone when there are none, and
    // kInSeveral otherwise.
    only_.push_back(list.empty()       ? kInNone
                    : list.size() == 1 ? static_cast<std::int64_t>(list[0])
                                       : kInSeveral);
  }
}

bool PreviousGroups::overlaps(const Quartet& four) const {
  if (groups_.empty()) return false;
  const std::int64_t a = only_[four[0]];
  const std::int64_t b = only_[four[1]];
  const std::int64_t c = only_[four[2]];
  const std::int64_t d = only_[four[3]];
  // Usually each player was in one previous game at most: then three of the four
  // must name the same one.
  if (a != kInSeveral && b != kInSeveral && c != kInSeveral && d != kInSeveral) {
    // For example, a = b = c = 5 with d = kInNone gives true; the a >= 0 and b >= 0 tests stop
    // kInNone from matching itself.
    return (a >= 0 && a == b && (a == c || a == d)) || (a >= 0 && a == c && a == d) ||
           (b >= 0 && b == c && b == d);
  }
  const auto contains = [this](std::uint32_t cls, std::uint32_t group) {
    return std::binary_search(groups_.begin() + start_[cls], groups_.begin() + start_[cls + 1],
                              group);
  };
  // A group holding three of the four holds the first or the second of them.
  for (std::size_t first = 0; first < 2; ++first) {
    const std::uint32_t cls = four[first];
    for (std::uint32_t at = start_[cls]; at < start_[cls + 1]; ++at) {
      int shared = 0;
      // The count includes `first` itself, since that player is one of the four.
      for (const std::uint32_t member : four) shared += contains(member, groups_[at]) ? 1 : 0;
      if (shared >= 3) return true;
    }
  }
  return false;
}

}  // namespace plumora::matching::search
