#pragma once

#include <vector>

#include "domain/records.h"

namespace plumora::matching {

// How many games of each type one arrangement makes.
struct CourtPattern {
  int mixed = 0;
  int mens = 0;
  int womens = 0;
  int total = 0;

  bool operator==(const CourtPattern&) const = default;
};

// Every mix of games that fits the courts and can be staffed (a mixed game takes
// two men and two women, a men's game four men, a women's game four women), by
// mixed count, then men's, then women's. Negative inputs count as 0.
std::vector<CourtPattern> enumeratePatterns(int men, int women, int courts);

// The most courts that can be given a game; 0 when no pattern exists.
int fillableCourtCount(int men, int women, int courts);

// The same, from the available men and women of the roster, on court or not.
int fillableCourtCount(const std::vector<domain::Participant>& roster, int courts);

}  // namespace plumora::matching
