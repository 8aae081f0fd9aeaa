/*
 * Lists the staffable mixes of mixed, men's and women's games for a number of courts, and reduces
 * them to the most courts that can be filled. With 5 men, 3 women and 2 courts the patterns are
 * one men's game or one mixed game, so 1 court.
 */
#include "matching/patterns.h"

#include <algorithm>

namespace plumora::matching {

std::vector<CourtPattern> enumeratePatterns(int men, int women, int courts) {
  men = std::max(men, 0);
  women = std::max(women, 0);
  courts = std::max(courts, 0);
  std::vector<CourtPattern> patterns;
  const int mostMixed = std::min({men / 2, women / 2, courts});
  for (int m = 0; m <= mostMixed; ++m) {
    const int mostMens = std::min((men - 2 * m) / 4, courts - m);
    for (int a = 0; a <= mostMens; ++a) {
      const int mostWomens = std::min((women - 2 * m) / 4, courts - m - a);
      for (int w = 0; w <= mostWomens; ++w) {
        // The all-zero mix is left out, so no players or no courts give no patterns.
        if (m + a + w > 0) patterns.push_back(CourtPattern{m, a, w, m + a + w});
      }
    }
  }
  return patterns;
}

int fillableCourtCount(int men, int women, int courts) {
  int most = 0;
  for (const auto& pattern : enumeratePatterns(men, women, courts)) {
    most = std::max(most, pattern.total);
  }
  return most;
}

int fillableCourtCount(const std::vector<domain::Participant>& roster, int courts) {
  int men = 0;
  int women = 0;
  for (const auto& p : roster) {
    // Only available participants count, whatever their court.
    if (p.status != domain::ParticipantStatus::Available) continue;
    (p.gender == domain::Gender::Man ? men : women) += 1;
  }
  return fillableCourtCount(men, women, courts);
}

}  // namespace plumora::matching
