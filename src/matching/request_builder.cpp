/*
 * Builds the matcher's request from the evening: available players who are not excluded, with
 * their priorities, plus the target court count and the pair and quartet statistics of history and
 * context. None when the evening has no settings or no configured court could be filled.
 */
#include "matching/request_builder.h"

#include "matching/match_context.h"
#include "matching/patterns.h"

namespace plumora::matching {

std::optional<BuiltRequest> buildMatchingRequest(const MatchingEvening& evening,
                                                 Groups previousGroups,
                                                 const std::vector<domain::CourtMatch>& context,
                                                 const MatchingOptions& options) {
  if (!evening.settings) return std::nullopt;
  const auto& configured = evening.settings->numbers;
  // The fillable check uses the configured courts, even when options name other target courts.
  if (fillableCourtCount(evening.roster, static_cast<int>(configured.size())) == 0) {
    return std::nullopt;
  }
  BuiltRequest built;
  // The configured courts unless options name others; courtCount follows this list.
  built.targetCourtNumbers = options.courtNumbers.value_or(configured);

  const MatchingPriorities priorities(evening.roster, evening.history, context, evening.now);
  MatchingRequest& request = built.input;
  for (const auto& p : evening.roster) {
    if (p.status != domain::ParticipantStatus::Available) continue;
    if (options.excludedPlayerIds.count(p.id)) continue;
    const MatchingPriority priority = priorities.of(p);
    request.players.push_back(
        MatchingPlayer{p.id, p.gender, p.grade, priority.opportunityCount, priority.priority});
  }
  request.courtCount = static_cast<int>(built.targetCourtNumbers.size());
  request.previousGroups = std::move(previousGroups);
  PairCounts pairs = matchPairCounts(evening.history, context);
  request.partnerCounts = std::move(pairs.partners);
  request.opponentCounts = std::move(pairs.opponents);
  request.quartetCounts = matchQuartetCounts(evening.history, context);
  return built;
}

}  // namespace plumora::matching
