#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "domain/records.h"

namespace plumora::matching {

// The part of a game the pair statistics read: its round and the ids of each team.
struct Lineup {
  std::string roundId;
  std::vector<std::string> teamA;
  std::vector<std::string> teamB;
};

Lineup lineupOf(const domain::CourtMatch& game);
Lineup lineupOf(const domain::CompletedGame& game);

// Pair key -> summed recency weight. A missing key reads as 0.
using PairCountMap = std::unordered_map<std::string, double>;

struct PairCounts {
  PairCountMap partners;
  PairCountMap opponents;
};

// Quartet key -> games those four played together. A missing key reads as 0.
using QuartetCounts = std::unordered_map<std::string, int>;

// 100 for the latest round, 50 one round back, 20 two back, 5 from three back on.
int recencyWeight(int roundsBack);

// The latest round is the last one to appear, so pass games oldest first. Games
// without two players a side add nothing but still take their round's place.
PairCounts countPairings(const std::vector<Lineup>& games);

QuartetCounts countQuartets(const std::vector<Lineup>& games);

// The count stored for the group; infinity when the group has no quartet key, so
// that it fails every repeat limit.
double quartetRepeats(const std::vector<std::string>& ids, const QuartetCounts& counts);

double countOf(const PairCountMap& counts, const std::string& key);

}  // namespace plumora::matching
