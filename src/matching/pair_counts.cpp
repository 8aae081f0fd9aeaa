/*
 * Turns played or planned games into the figures the matcher prices. Each game is first cut down
 * to a Lineup of ids. countPairings then sums partner and opponent pairs under a recency weight,
 * where rounds are numbered by first appearance and the last round seen weighs most. countQuartets
 * counts how often each four met. Lookups read a missing key as 0, and quartetRepeats reads a
 * group with no quartet key as infinity.
 */
#include "matching/pair_counts.h"

#include <limits>

#include "matching/pair_keys.h"

namespace plumora::matching {
namespace {

template <typename Team>
std::vector<std::string> idsOf(const Team& team) {
  std::vector<std::string> ids;
  ids.reserve(team.size());
  for (const auto& player : team) ids.push_back(player.id);
  return ids;
}

std::vector<std::string> fourOf(const Lineup& game) {
  std::vector<std::string> ids = game.teamA;
  ids.insert(ids.end(), game.teamB.begin(), game.teamB.end());
  return ids;
}

// Round number of each game, rounds numbered in order of first appearance.
std::vector<int> roundNumbers(const std::vector<Lineup>& games, int& last) {
  std::unordered_map<std::string, int> numbers;
  std::vector<int> numberOfGame;
  numberOfGame.reserve(games.size());
  for (const auto& game : games) {
    const auto [it, added] = numbers.emplace(game.roundId, static_cast<int>(numbers.size()));
    numberOfGame.push_back(it->second);
  }
  last = static_cast<int>(numbers.size()) - 1;
  return numberOfGame;
}

}  // namespace

Lineup lineupOf(const domain::CourtMatch& game) {
  return Lineup{game.roundId, idsOf(game.teamA), idsOf(game.teamB)};
}

Lineup lineupOf(const domain::CompletedGame& game) {
  return Lineup{game.roundId, idsOf(game.teamA), idsOf(game.teamB)};
}

int recencyWeight(int roundsBack) {
  if (roundsBack <= 0) return 100;
  if (roundsBack == 1) return 50;
  if (roundsBack == 2) return 20;
  return 5;
}

PairCounts countPairings(const std::vector<Lineup>& games) {
  int last = 0;
  const std::vector<int> rounds = roundNumbers(games, last);
  PairCounts counts;
  for (std::size_t g = 0; g < games.size(); ++g) {
    const Lineup& game = games[g];
    if (game.teamA.size() != 2 || game.teamB.size() != 2) continue;
    // Distance from the latest round sets the weight: in the example above each r1 game is one
    // round back and adds 50, each r2 game adds 100.
    const double weight = recencyWeight(last - rounds[g]);
    counts.partners[pairKey(game.teamA[0], game.teamA[1])] += weight;
    counts.partners[pairKey(game.teamB[0], game.teamB[1])] += weight;
    // All four cross-team pairs gain the weight as opponents, while each team adds one partner
    // pair.
    for (const auto& a : game.teamA) {
      for (const auto& b : game.teamB) counts.opponents[pairKey(a, b)] += weight;
    }
  }
  return counts;
}

QuartetCounts countQuartets(const std::vector<Lineup>& games) {
  QuartetCounts counts;
  for (const auto& game : games) {
    // A group without four distinct ids has no key and is not counted.
    if (const auto key = quartetKey(fourOf(game))) ++counts[*key];
  }
  return counts;
}

double quartetRepeats(const std::vector<std::string>& ids, const QuartetCounts& counts) {
  const auto key = quartetKey(ids);
  if (!key) return std::numeric_limits<double>::infinity();
  const auto found = counts.find(*key);
  return found == counts.end() ? 0 : found->second;
}

double countOf(const PairCountMap& counts, const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace plumora::matching
