/*
 * Keeps waiting games consistent with reservations, which are direct games that claim players
 * ahead of play. refillForReservations frees reserved players from automatic waiting games and
 * refills their places under strict game-type rules. moveDirectReservations pulls moved players
 * out of the other direct games: waiting ones first, then READY ones on court, pushing an
 * unfillable on-court game to the front of its queue. releaseReservedPlayers refills automatic
 * games directly from a preference order, by matching gender. Every path fills a game fully and
 * marks it auto-filled, or keeps its gaps and counts it as needed.
 */
#include "board/reservations.h"

#include <algorithm>

#include "board/board_facts.h"
#include "board/court_lifecycle.h"
#include "board/game_slots.h"
#include "domain/game_rules.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtQueues;

// A waiting game's position: its court and its index in that court's queue.
struct Place {
  int court = 0;
  std::size_t index = 0;
};

bool holdsAny(const CourtMatch& game, const std::set<std::string>& ids) {
  // True when the game holds at least one of the ids.
  return std::any_of(ids.begin(), ids.end(),
                     [&](const auto& id) { return matching::holdsPlayer(game, id); });
}

// Waiting games that pass `wanted`, by queue index and then court number.
std::vector<Place> placesByIndex(const CourtQueues& queues,
                                 const std::function<bool(const CourtMatch&)>& wanted) {
  std::vector<Place> places;
  for (const auto& [court, queue] : queues) {
    for (std::size_t i = 0; i < queue.size(); ++i) {
      if (wanted(queue[i])) places.push_back({court, i});
    }
  }
  // The sort is stable, so games sharing an index keep the queues' court order. Court 2 index 0
  // comes before court 1 index 1.
  std::stable_sort(places.begin(), places.end(),
                   [](const Place& a, const Place& b) { return a.index < b.index; });
  return places;
}

bool isReadyDirect(const CourtMatch& game) {
  // A direct game on court that has not started yet.
  return game.isManual() && domain::courtPhase(game) == domain::CourtPhase::Ready;
}

// Everyone a refill of a direct game must leave out: the moved players and the
// players of every other direct game that has not started.
std::set<std::string> directExclusion(const std::set<std::string>& moved, const CourtQueues& queues,
                                      const std::vector<CourtMatch>& current,
                                      const std::string& selfId) {
  std::set<std::string> excluded = moved;
  const auto add = [&](const CourtMatch& game) {
    // The game being refilled does not exclude its own remaining players. The moved players stay
    // excluded, since they start in the set.
    if (game.id == selfId) return;
    for (auto& id : domain::playerIdsOf(game)) excluded.insert(std::move(id));
  };
  for (const auto& [court, queue] : queues) {
    for (const auto& game : queue) {
      // Every direct waiting game counts, wherever it stands in its queue. On court, only READY
      // direct games count.
      if (game.isManual()) add(game);
    }
  }
  for (const auto& game : current) {
    if (isReadyDirect(game)) add(game);
  }
  return excluded;
}

struct FillAttempt {
  CourtMatch game;
  bool filled = false;
};

// Empties the given players' places of the game and fills them.
FillAttempt refill(const matching::FillEvening& evening, const std::vector<CourtMatch>& current,
                   const CourtQueues& queues, const matching::FillTarget& target,
                   const CourtMatch& game, const std::set<std::string>& leaving,
                   const std::set<std::string>& excluded, bool gameTypeRules,
                   RefillReport& report) {
  GameSlots slots = slotsOf(game);
  // Places of the leaving players are emptied, and everyone else stays as a fixed place for the
  // filler.
  emptySlotsOf(slots, leaving);
  const auto kept = idsOf(slots);
  const auto four = matching::fillSlotsOrRelax(evening, matching::FillBoard{current, queues},
                                               target, kept, excluded, gameTypeRules);
  // When no four can be found, the game keeps its remaining players and is counted as needed.
  if (!four) {
    ++report.neededGames;
    return {leftNeeded(game, slots), false};
  }
  auto names = namesPutIn(*four, kept);
  addDistinct(report.namesPutIn, names);
  return {refilled(game, *four, std::move(names)), true};
}

}  // namespace

RefillResult refillForReservations(const matching::FillEvening& evening,
                                   const std::vector<CourtMatch>& current, CourtQueues queues,
                                   const std::vector<std::string>& reserved,
                                   const std::set<std::string>& leaveAlone) {
  // Games to refill in the order they were first marked, each with its displaced players.
  std::vector<std::pair<Place, std::set<std::string>>> marked;
  // Reserved players are handled in the given order, and each collects every automatic waiting
  // game holding them outside leaveAlone.
  for (const auto& playerId : reserved) {
    const auto places = placesByIndex(queues, [&](const CourtMatch& game) {
      return !game.isManual() && leaveAlone.count(game.id) == 0 &&
             matching::holdsPlayer(game, playerId);
    });
    for (const Place& place : places) {
      const auto found = std::find_if(marked.begin(), marked.end(), [&](const auto& entry) {
        return entry.first.court == place.court && entry.first.index == place.index;
      });
      // Each game gets one entry: a game holding reserved players p and q is refilled once, with
      // both p and q displaced.
      if (found == marked.end()) {
        marked.push_back({place, {playerId}});
      } else {
        found->second.insert(playerId);
      }
    }
  }
  // Every reserved player, whether passed in or reserved by the queues, is kept out of every
  // refill.
  std::set<std::string> excluded(reserved.begin(), reserved.end());
  for (auto& id : reservedPlayersInOrder(queues)) excluded.insert(std::move(id));

  RefillResult result{std::move(queues), {}};
  for (const auto& [place, displaced] : marked) {
    CourtMatch game = result.queues[place.court][place.index];
    game.origin = domain::MatchOrigin::Automatic;
    // Each refill sees the queues as earlier refills left them, so the same player is not put into
    // two games from a stale view.
    auto attempt = refill(evening, current, result.queues, {place.court, place.index, false}, game,
                          displaced, excluded, true, result.report);
    result.queues[place.court][place.index] = std::move(attempt.game);
  }
  return result;
}

MoveResult moveDirectReservations(const matching::FillEvening& evening, CourtQueues queues,
                                  const std::set<std::string>& moved,
                                  const std::set<std::string>& takingIds,
                                  std::vector<CourtMatch> current, platform::Random& random) {
  MoveResult result{std::move(queues), std::move(current), {}, {}};
  const auto givesUp = [&](const CourtMatch& game) {
    // A direct game other than the taking ones gives up its players when it holds any moved
    // player.
    return game.isManual() && takingIds.count(game.id) == 0 && holdsAny(game, moved);
  };
  const auto collectMoved = [&](const CourtMatch& game) {
    GameSlots slots = slotsOf(game);
    // Moved names are collected before the refill empties those places.
    addDistinct(result.movedNames, emptySlotsOf(slots, moved));
  };

  // Waiting games are handled first, in queue-index order, and READY direct games on court after
  // them.
  for (const Place& place : placesByIndex(result.queues, givesUp)) {
    const CourtMatch game = result.queues[place.court][place.index];
    collectMoved(game);
    // The exclusion is rebuilt for each game, because earlier refills changed who the other direct
    // games hold.
    const auto excluded = directExclusion(moved, result.queues, result.current, game.id);
    // False skips the game-type rules for direct games.
    auto attempt = refill(evening, result.current, result.queues, {place.court, place.index, false},
                          game, moved, excluded, false, result.report);
    result.queues[place.court][place.index] = std::move(attempt.game);
  }

  for (CourtMatch& onCourt : result.current) {
    if (!isReadyDirect(onCourt) || !givesUp(onCourt)) continue;
    const CourtMatch game = onCourt;
    collectMoved(game);
    const auto excluded = directExclusion(moved, result.queues, result.current, game.id);
    auto attempt = refill(evening, result.current, result.queues, {game.courtNumber, 0, true}, game,
                          moved, excluded, false, result.report);
    // A fully refilled game stays on court.
    if (attempt.filled) {
      onCourt = std::move(attempt.game);
      continue;
    }
    // An unfillable game becomes a reservation at the front of its court's queue, without
    // promotion or bypass marks, and the court becomes free.
    CourtMatch waiting = std::move(attempt.game);
    waiting.awaitingNextPromotion.reset();
    waiting.bypassForMatchId.reset();
    auto& queue = result.queues[game.courtNumber];
    queue.insert(queue.begin(), std::move(waiting));
    onCourt = freeCourtRecord(game.courtNumber, game.roundId, evening.now, random);
  }
  return result;
}

ReleaseResult releaseReservedPlayers(
    CourtQueues queues, const std::set<std::string>& reserved, const std::set<std::string>& busy,
    const std::function<const std::vector<domain::Participant>&()>& firstCare) {
  // Each queue's first game reserves its non-reserved players, so a refill of another first game
  // must not take them.
  std::set<std::string> heads;
  for (const auto& [court, queue] : queues) {
    if (queue.empty()) continue;
    for (auto& id : domain::playerIdsOf(queue.front())) {
      if (reserved.count(id) == 0) heads.insert(std::move(id));
    }
  }
  ReleaseResult result{std::move(queues), false, {}};
  for (auto& [court, queue] : result.queues) {
    for (std::size_t index = 0; index < queue.size(); ++index) {
      CourtMatch& game = queue[index];
      // Direct games, games already needing adjustment, and games without reserved players are
      // left alone.
      if (game.isManual() || game.isNeeded() || !holdsAny(game, reserved)) continue;
      // Changed is set as soon as any game is touched, whether it ends complete or needing
      // adjustment.
      result.changed = true;
      const GameSlots original = slotsOf(game);
      GameSlots slots = original;
      emptySlotsOf(slots, reserved);
      std::vector<std::string> picked;
      bool complete = true;
      for (std::size_t s = 0; s < matching::kSlots; ++s) {
        // Only places emptied just now are filled. A place that was already empty stays empty.
        if (slots[s] || !original[s]) continue;
        const auto taken = [&](const std::string& id) {
          return std::any_of(slots.begin(), slots.end(),
                             [&](const auto& slot) { return slot && slot->id == id; });
        };
        // The preference order is fetched for each place to fill, and none is fetched when no game
        // needs it.
        const auto& order = firstCare();
        const auto pick = std::find_if(order.begin(), order.end(), [&](const auto& p) {
          return p.gender == original[s]->gender &&
                 p.status == domain::ParticipantStatus::Available && busy.count(p.id) == 0 &&
                 reserved.count(p.id) == 0 && !taken(p.id) && (index > 0 || heads.count(p.id) == 0);
        });
        if (pick == order.end()) {
          // Later places are still tried, so a game can keep some picks and still end up needing
          // adjustment.
          complete = false;
          continue;
        }
        slots[s] = *pick;
        picked.push_back(pick->name);
        // Recording a first-game pick stops a later first game from taking the same player.
        if (index == 0) heads.insert(pick->id);
      }
      if (complete) {
        game = withSlots(std::move(game), slots);
        // The automatic game type is recomputed from the refilled players.
        game.gameType = domain::automaticGameType(domain::playersOf(game));
        game.adjustmentStatus = domain::AdjustmentStatus::AutoFilled;
        game.adjustmentPlayerNames = picked;
        addDistinct(result.report.namesPutIn, picked);
      } else {
        game = leftNeeded(std::move(game), slots);
        ++result.report.neededGames;
      }
    }
  }
  return result;
}

}  // namespace plumora::board
