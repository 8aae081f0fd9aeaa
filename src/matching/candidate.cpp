/*
 * Ranks candidates by spread, then priority, then repeated fours, then quality score; lower is
 * better for each.
 */
#include "matching/candidate.h"

namespace plumora::matching {
namespace {

// Three-way compare; a NaN ties with everything, since neither < holds.
int compare(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

int compareLeadingMeasures(const MatchingCandidate& a, const MatchingCandidate& b) {
  if (const int c = compare(a.projectedSpread, b.projectedSpread)) return c;
  if (const int c = compare(a.selectedPriority, b.selectedPriority)) return c;
  return compare(a.repeatedQuartets, b.repeatedQuartets);
}

bool isBetterCandidate(const MatchingCandidate& candidate, const MatchingCandidate* best) {
  if (!best) return true;
  if (const int c = compareLeadingMeasures(candidate, *best)) return c < 0;
  // Equal quality gives false, so the earlier best stays.
  return candidate.qualityScore < best->qualityScore;
}

}  // namespace plumora::matching
