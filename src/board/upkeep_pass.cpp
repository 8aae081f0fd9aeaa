/*
 * Computes one upkeep pass over a copy of the board. It collects the reserved players and the
 * players busy in READY or playing current games, releases reserved players from waiting games,
 * then walks the current games in board order and starts a queued game on each free court. Courts
 * whose blocked first game is direct then get a try at a fresh automatic game. Pass holds the
 * shared state; its busy set grows with every start, so one player is never started on two courts
 * in a pass. The recorded starts are reordered by court position before returning.
 */
#include "board/upkeep_pass.h"

#include <algorithm>

#include "board/blocked_games.h"
#include "board/board_facts.h"
#include "board/court_lifecycle.h"
#include "domain/game_rules.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::CourtPhase;

// A missing mark counts as not waiting.
bool awaitsPromotion(const CourtMatch& game) { return game.awaitingNextPromotion.value_or(false); }

// A court is free when its game is waiting or done and is not held for the operator's promotion.
bool isFree(const CourtMatch& game) {
  const auto phase = domain::courtPhase(game);
  return !awaitsPromotion(game) && (phase == CourtPhase::Wait || phase == CourtPhase::Done);
}

bool anyBusy(const CourtMatch& game, const std::set<std::string>& busy) {
  const auto ids = domain::playerIdsOf(game);
  return std::any_of(ids.begin(), ids.end(), [&](const auto& id) { return busy.count(id) > 0; });
}

void addPlayers(const CourtMatch& game, std::set<std::string>& ids) {
  for (auto& id : domain::playerIdsOf(game)) ids.insert(std::move(id));
}

// Groups of the current games that hold players.
std::vector<std::vector<std::string>> currentGroups(const std::vector<CourtMatch>& current) {
  std::vector<std::vector<std::string>> groups;
  for (const auto& game : current) {
    // Only games with status Playing make groups; READY games are left out.
    if (game.status == domain::MatchStatus::Playing) groups.push_back(domain::playerIdsOf(game));
  }
  return groups;
}

// Every game on the board, current ones first, given to the fresh-game maker as context.
std::vector<CourtMatch> allGames(const std::vector<CourtMatch>& current,
                                 const domain::CourtQueues& queues) {
  std::vector<CourtMatch> games = current;
  for (const auto& [court, queue] : queues) games.insert(games.end(), queue.begin(), queue.end());
  return games;
}

struct Pass {
  const UpkeepInput& input;
  std::set<std::string> reserved;
  std::set<std::string> busy;
  UpkeepPass result;
  // Courts whose direct first game is blocked with no ready automatic game behind it. They are
  // handled only after every free court has had its ordinary start.
  std::vector<int> awaitingFreshGame;

  std::vector<CourtMatch>& current() { return *result.board.matches; }

  // headBlock is always asked with the reserved set taken at the start of the pass, not one
  // updated by the release.
  bool blocked(int court, const CourtMatch& game) {
    return headBlock(court, game, current(), input.roster, reserved).has_value();
  }

  void start(CourtMatch& onCourtNow, CourtMatch game, std::optional<std::string> bypassOf,
             UpkeepStartKind kind) {
    // Players join busy before the game is placed, so courts later in this pass cannot take them.
    addPlayers(game, busy);
    const int court = onCourtNow.courtNumber;
    onCourtNow = onCourt(std::move(game), court, input.at, std::move(bypassOf));
    result.starts.push_back({court, kind});
  }

  // Step 3 for one free court.
  void startNextGame(CourtMatch& onCourtNow) {
    const int court = onCourtNow.courtNumber;
    auto& queue = result.board.queues[court];
    if (queue.empty()) return;
    std::optional<std::size_t> chosen;
    // The front game is preferred. Only when it is blocked does the scan look further, and it
    // skips direct games so that only an automatic game can bypass. Example: a queue of [blocked
    // direct, direct, ready automatic] chooses index 2.
    if (!blocked(court, queue.front())) {
      chosen = 0;
    } else {
      for (std::size_t i = 1; i < queue.size() && !chosen; ++i) {
        if (!queue[i].isManual() && !blocked(court, queue[i])) chosen = i;
      }
    }
    if (!chosen) {
      // A blocked automatic front with nothing ready leaves the court idle; only a direct front
      // earns a fresh-game try.
      if (queue.front().isManual()) awaitingFreshGame.push_back(court);
      return;
    }
    // If a chosen game shares a player with a game started earlier in this pass, it stays queued
    // and the court stays free for a later pass.
    if (anyBusy(queue[*chosen], busy)) return;
    const CourtMatch& first = queue.front();
    // The start kind depends on two things: whether the chosen game is the front, and whether the
    // front is direct.
    const bool bypass = *chosen > 0;
    const UpkeepStartKind kind =
        bypass ? (first.isManual() ? UpkeepStartKind::BypassOfDirect
                                   : UpkeepStartKind::BypassOfAutomatic)
               : (first.isManual() ? UpkeepStartKind::Direct : UpkeepStartKind::Ordinary);
    std::optional<std::string> bypassOf;
    if (bypass) bypassOf = first.id;
    // The game is copied out before erase, because erase invalidates references into the queue.
    CourtMatch game = queue[*chosen];
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(*chosen));
    start(onCourtNow, std::move(game), std::move(bypassOf), kind);
  }

  // Step 4 for one court whose blocked direct first game has nothing ready behind it.
  void startFreshGame(int court) {
    auto found = std::find_if(current().begin(), current().end(),
                              [&](const CourtMatch& g) { return g.courtNumber == court; });
    const auto& queue = result.board.queues[court];
    // Re-checked because the court or its queue may have changed since the court was recorded, and
    // a maker must be present.
    if (found == current().end() || domain::courtPhase(*found) != CourtPhase::Wait ||
        queue.empty() || !queue.front().isManual() || !input.freshGame) {
      return;
    }
    // Both reserved and busy players are kept out of the fresh game.
    std::set<std::string> excluded = reserved;
    excluded.insert(busy.begin(), busy.end());
    auto fresh = input.freshGame(court, excluded, currentGroups(current()),
                                 allGames(current(), result.board.queues));
    // A fresh game must come back already playing and must share no player with games started this
    // pass.
    if (!fresh || fresh->status != domain::MatchStatus::Playing || anyBusy(*fresh, busy)) return;
    // It is forced to automatic, and it is recorded as a bypass of the direct front, which stays
    // in the queue.
    fresh->origin = domain::MatchOrigin::Automatic;
    start(*found, std::move(*fresh), queue.front().id, UpkeepStartKind::BypassOfDirect);
  }
};

}  // namespace

std::optional<UpkeepPass> upkeepPass(const UpkeepInput& input) {
  // Without current games there are no courts to fill.
  if (!input.board.matches) return std::nullopt;
  // The queues come from the release below; only the current games are copied here.
  Pass pass{input, {}, {}, UpkeepPass{BoardValue{input.board.matches, {}}, {}, false, {}}, {}};
  // Reserved and busy players are taken from the input board, before the release changes the
  // queues.
  pass.reserved = domain::activeReservationIds(input.board.queues);
  for (const auto& game : *input.board.matches) {
    if (isReadyOrPlaying(game)) addPlayers(game, pass.busy);
  }

  auto released =
      releaseReservedPlayers(input.board.queues, pass.reserved, pass.busy, input.firstCare);
  pass.result.board.queues = std::move(released.queues);
  pass.result.released = released.changed;
  pass.result.releaseReport = std::move(released.report);

  // Courts are walked in board order, so an earlier court gets first pick of the players.
  for (CourtMatch& game : pass.current()) {
    if (isFree(game)) pass.startNextGame(game);
  }
  for (const int court : pass.awaitingFreshGame) pass.startFreshGame(court);

  // Nothing released and nothing started means the pass would change nothing.
  if (!pass.result.released && pass.result.starts.empty()) return std::nullopt;
  // Fresh games came last; the notice lists courts in the board's order.
  const auto positionOf = [&](int court) {
    const auto& games = *input.board.matches;
    return std::find_if(games.begin(), games.end(),
                        [&](const CourtMatch& g) { return g.courtNumber == court; }) -
           games.begin();
  };
  // Fresh-game starts were appended last, and sorting by board position places them among the
  // others. Example: with board order 1, 2, 3, starts recorded as court 3 then court 1 become
  // court 1 then court 3.
  std::stable_sort(pass.result.starts.begin(), pass.result.starts.end(),
                   [&](const UpkeepStart& a, const UpkeepStart& b) {
                     return positionOf(a.courtNumber) < positionOf(b.courtNumber);
                   });
  return std::move(pass.result);
}

}  // namespace plumora::board
