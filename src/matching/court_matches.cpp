/*
 * Turns a matching result into one court record per target court, all sharing a single new round
 * id. Slot k of the result goes to the k-th target court, and the slot's players are looked up by
 * id on the roster. If any slot names an id the roster no longer holds, the whole conversion
 * fails.
 */
#include "matching/court_matches.h"

#include "domain/ids.h"
#include "matching/history_stats.h"

namespace plumora::matching {
namespace {

// Resolves the ids in order into player records. It gives up with nullopt at the first id not on
// the roster, and an empty id list gives an empty team.
std::optional<std::vector<domain::PlayerRef>> lookUp(
    const std::vector<std::string>& ids, const std::vector<domain::Participant>& roster) {
  std::vector<domain::PlayerRef> team;
  for (const auto& id : ids) {
    const domain::Participant* found = findParticipant(roster, id);
    if (!found) return std::nullopt;
    team.push_back(*found);
  }
  return team;
}

}  // namespace

MatchingOutcome<std::vector<domain::CourtMatch>> toCourtMatches(
    const std::vector<int>& targetCourtNumbers, const MatchingResult& result,
    const std::vector<domain::Participant>& roster, domain::Millis now, platform::Random& random) {
  // A single round id for the whole call, so every record made here belongs to the same round;
  // each game id is then derived from that round id and its court number.
  const std::string roundId = domain::makeId("round", now, random);
  std::vector<domain::CourtMatch> games;
  for (std::size_t k = 0; k < targetCourtNumbers.size(); ++k) {
    const int court = targetCourtNumbers[k];
    domain::CourtMatch game = domain::freeCourt(domain::gameIdForCourt(roundId, court), court);
    game.roundId = roundId;
    // The result may hold fewer slots than there are target courts; the extra courts stay free,
    // e.g. three courts and two slots leave the third court free.
    const auto& slot = k < result.slots.size() ? result.slots[k] : std::nullopt;
    if (slot) {
      auto teamA = lookUp(slot->teamAIds, roster);
      auto teamB = lookUp(slot->teamBIds, roster);
      // Fails the whole call and drops the records already built, so callers never get a partial
      // list.
      if (!teamA || !teamB)
        return MatchingFailure{MatchingFailureKind::Error, kParticipantVanished};
      game.status = domain::MatchStatus::Playing;
      game.gameType = slot->gameType;
      game.teamA = std::move(*teamA);
      game.teamB = std::move(*teamB);
    }
    games.push_back(std::move(game));
  }
  return games;
}

}  // namespace plumora::matching
