/*
 * Decides, part by part, whether what a search reads differs between two states of the evening:
 * participants, court settings, the board (current games plus queues) and completed history. Each
 * check compares lengths first, then walks both lists in order with a predicate that names exactly
 * the fields that count. A field no predicate names, such as shuttle counts or scores, never makes
 * two parts differ. Games are compared down to player ids only; other player fields are the
 * participants part's concern.
 */
#include "matching/state_signature.h"

#include <algorithm>

namespace plumora::matching {
namespace {

// The size check must come first: the three-iterator std::equal reads as many elements from b as a
// has. Order counts, so the same items reordered are different.
template <typename A, typename B, typename Same>
bool sameLists(const A& a, const B& b, Same same) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// Compares by id alone, so a rename leaves a game equal; the rename shows up in the participants
// part instead.
bool sameIds(const std::vector<domain::PlayerRef>& a, const std::vector<domain::PlayerRef>& b) {
  return sameLists(a, b, [](const auto& x, const auto& y) { return x.id == y.id; });
}

// These are the same seven fields restoreEvening's laidOver takes from a snapshot, so a restore
// that changes any of them moves this part.
bool sameParticipant(const domain::Participant& a, const domain::Participant& b) {
  return a.id == b.id && a.name == b.name && a.gender == b.gender && a.grade == b.grade &&
         a.status == b.status && a.joinedAt == b.joinedAt && a.availableSince == b.availableSince;
}

bool samePlayers(const domain::CourtMatch& a, const domain::CourtMatch& b) {
  return sameIds(a.teamA, b.teamA) && sameIds(a.teamB, b.teamB);
}

// A current game is compared on its life cycle (status, start, end). A waiting game is compared on
// origin and adjustment status instead.
bool sameCurrentGame(const domain::CourtMatch& a, const domain::CourtMatch& b) {
  return a.id == b.id && a.roundId == b.roundId && a.status == b.status &&
         a.startedAt == b.startedAt && a.endedAt == b.endedAt && samePlayers(a, b);
}

bool sameWaitingGame(const domain::CourtMatch& a, const domain::CourtMatch& b) {
  return a.id == b.id && a.roundId == b.roundId && a.origin == b.origin &&
         a.adjustmentStatus == b.adjustmentStatus && samePlayers(a, b);
}

bool sameCompletedGame(const domain::CompletedGame& a, const domain::CompletedGame& b) {
  return a.id == b.id && a.matchId == b.matchId && a.roundId == b.roundId &&
         a.completedAt == b.completedAt && sameIds(a.teamA, b.teamA) && sameIds(a.teamB, b.teamB);
}

}  // namespace

bool samePlayersPart(const std::vector<domain::Participant>& before,
                     const std::vector<domain::Participant>& after) {
  return sameLists(before, after, sameParticipant);
}

bool sameCourtsPart(const std::optional<domain::CourtSettings>& before,
                    const std::optional<domain::CourtSettings>& after) {
  // When at least one side is missing, the two are equal only when both are missing: none against
  // none is true, none against settings is false.
  if (!before || !after) return before.has_value() == after.has_value();
  return before->sessionId == after->sessionId &&
         before->sessionStartedAt == after->sessionStartedAt && before->numbers == after->numbers;
}

bool sameBoardPart(const std::optional<std::vector<domain::CourtMatch>>& matchesBefore,
                   const domain::CourtQueues& queuesBefore,
                   const std::optional<std::vector<domain::CourtMatch>>& matchesAfter,
                   const domain::CourtQueues& queuesAfter) {
  // A missing match list and an empty one differ.
  if (matchesBefore.has_value() != matchesAfter.has_value()) return false;
  if (matchesBefore && !sameLists(*matchesBefore, *matchesAfter, sameCurrentGame)) return false;
  // Each queue entry is compared on its court key, then on its waiting games in queue order.
  return sameLists(queuesBefore, queuesAfter, [](const auto& a, const auto& b) {
    return a.first == b.first && sameLists(a.second, b.second, sameWaitingGame);
  });
}

bool sameHistoryPart(const std::vector<domain::CompletedGame>& before,
                     const std::vector<domain::CompletedGame>& after) {
  // Both sizes are checked first so the reverse iterators line up at the newest game on both
  // sides. With 500 games on each side and only the last replaced, the very first comparison
  // already ends the walk.
  return before.size() == after.size() &&
         std::equal(before.rbegin(), before.rend(), after.rbegin(), sameCompletedGame);
}

}  // namespace plumora::matching
