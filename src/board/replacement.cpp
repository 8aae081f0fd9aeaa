/*
 * Builds replacement players for the first waiting game on a court, in two ways.
 * recommendReplacement empties the blocked players' places and asks the slot filler for fair
 * players, keeping the rest. replacedGame checks a four the operator picked: they must be
 * distinct, able to play now, on the roster and of an automatic shape. It then writes them into
 * the game as an automatic, auto-filled game with the names added and removed.
 */
#include "board/replacement.h"

#include <algorithm>

#include "board/board_facts.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"
#include "matching/history_stats.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::Participant;

bool chosenIn(const matching::SlotIds& slots, const std::string& id) {
  return std::find(slots.begin(), slots.end(), id) != slots.end();
}

bool fourDistinctChosen(const matching::SlotIds& chosen) {
  const std::set<std::string> distinct(chosen.begin(), chosen.end());
  // Repeats and empty places are found the same way as in editChoice: the set shrinks or holds "".
  return distinct.size() == chosen.size() && distinct.count("") == 0;
}

bool playsElsewhere(int courtNumber, const std::string& id,
                    const std::vector<CourtMatch>& current) {
  return std::any_of(current.begin(), current.end(), [&](const CourtMatch& game) {
    // Games on the same court are ignored, and only READY or PLAYING games elsewhere count.
    return game.courtNumber != courtNumber && isReadyOrPlaying(game) &&
           matching::holdsPlayer(game, id);
  });
}

// Men's, women's, or mixed with one man and one woman in each team.
bool automaticShape(const std::vector<domain::PlayerRef>& four) {
  const auto type = domain::automaticGameType(four);
  if (!type) return false;
  if (*type != domain::GameType::Mixed) return true;
  // Mixed overall is not enough: man, man, woman, woman is refused because neither team is split.
  return four[0].gender != four[1].gender && four[2].gender != four[3].gender;
}

std::string nameOf(const std::string& id, const std::vector<Participant>& roster,
                   const CourtMatch& game) {
  // The roster comes first, then the game's own copy for a player who has left the roster. If
  // neither has the id, the name is empty.
  if (const auto* participant = matching::findParticipant(roster, id)) return participant->name;
  for (const auto& player : domain::playersOf(game)) {
    if (player.id == id) return player.name;
  }
  return {};
}

}  // namespace

std::optional<matching::FourPlayers> recommendReplacement(
    const matching::FillEvening& evening, const BoardValue& board, int courtNumber,
    const CourtMatch& game, const std::vector<std::string>& blockedPlayerIds) {
  // Without current games there is nothing to fill against.
  if (!board.matches) return std::nullopt;
  const std::set<std::string> blocked(blockedPlayerIds.begin(), blockedPlayerIds.end());
  GameSlots slots = slotsOf(game);
  // The blocked players' names are not needed here, only their emptied places.
  emptySlotsOf(slots, blocked);
  const auto kept = idsOf(slots);
  // Reserved and blocked players are excluded, but a kept player is never excluded, since they
  // stay in the game.
  auto excluded = domain::activeReservationIds(board.queues);
  excluded.insert(blocked.begin(), blocked.end());
  for (const auto& id : kept) excluded.erase(id);
  // The target is index 0 of the court's queue. The final true asks for the game-type rules, tried
  // strictly and then relaxed.
  return matching::fillSlotsOrRelax(evening, matching::FillBoard{*board.matches, board.queues},
                                    {courtNumber, 0, false}, kept, excluded, true);
}

std::variant<Replacement, ReplacementRefusal> replacedGame(const CourtMatch& game, int courtNumber,
                                                           const matching::SlotIds& original,
                                                           const matching::SlotIds& chosen,
                                                           const std::vector<Participant>& roster,
                                                           const std::vector<CourtMatch>& current,
                                                           const std::set<std::string>& reserved) {
  using Kind = ReplacementRefusalKind;
  // Repeats are reported before any availability check.
  if (!fourDistinctChosen(chosen)) return ReplacementRefusal{Kind::NotFourDistinct, {}};
  // The roster is walked in roster order, so the participant named in CannotGoNow is the first
  // failing one on the roster, not in slot order.
  for (const auto& participant : roster) {
    if (!chosenIn(chosen, participant.id)) continue;
    if (participant.status != domain::ParticipantStatus::Available ||
        playsElsewhere(courtNumber, participant.id, current) ||
        reserved.count(participant.id) > 0) {
      return ReplacementRefusal{Kind::CannotGoNow, participant.name};
    }
  }
  std::vector<domain::PlayerRef> four;
  for (const auto& id : chosen) {
    const auto* participant = matching::findParticipant(roster, id);
    // Only ids missing from the roster get this far, because the loop above saw roster members
    // only.
    if (!participant) return ReplacementRefusal{Kind::NotOnRoster, {}};
    four.push_back(*participant);
  }
  // Operator picks are held to the automatic game-type rules, unlike direct edits.
  if (!automaticShape(four)) return ReplacementRefusal{Kind::NotAutomaticShape, {}};

  Replacement result{game, {}, {}};
  for (const auto& player : four) {
    // Added names follow slot order, and removed names follow the original slot order.
    if (!chosenIn(original, player.id)) result.added.push_back(player.name);
  }
  for (const auto& id : original) {
    // An empty original place is skipped, so emptied places do not produce a blank removed name.
    if (!id.empty() && !chosenIn(chosen, id)) result.removed.push_back(nameOf(id, roster, game));
  }
  CourtMatch& replaced = result.game;
  replaced.teamA = {four[0], four[1]};
  replaced.teamB = {four[2], four[3]};
  replaced.gameType = domain::automaticGameType(four);
  replaced.startedAt.reset();
  replaced.endedAt.reset();
  replaced.origin = domain::MatchOrigin::Automatic;
  replaced.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
  // The auto-filled mark lists exactly the added players.
  replaced.adjustmentPlayerNames = result.added;
  return result;
}

}  // namespace plumora::board
