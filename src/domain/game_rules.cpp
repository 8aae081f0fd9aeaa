/*
 * Decides game types and checks the shape of court games from the players' genders and slot order.
 * Both type functions count the men among exactly four players. isValidMatch builds on
 * playerIdsOf, playersOf and automaticGameType to accept waiting, partly filled or full games. The
 * reservation helpers look only at the first game of each court queue and collect the players of a
 * direct game not marked needed.
 */
#include "domain/game_rules.h"

#include <algorithm>

namespace plumora::domain {
namespace {

int menAmong(const std::vector<PlayerRef>& players) {
  return static_cast<int>(std::count_if(
      players.begin(), players.end(), [](const PlayerRef& p) { return p.gender == Gender::Man; }));
}

// Needs exactly two players, so a team of three with one man fails.
bool oneManOneWoman(const std::vector<PlayerRef>& team) {
  return team.size() == 2 && menAmong(team) == 1;
}

// Duplicates collapse in the set: ids a, b, a give a set of two against three ids, so false; an
// empty list passes.
bool idsAreDistinct(const std::vector<std::string>& ids) {
  std::set<std::string> seen(ids.begin(), ids.end());
  return seen.size() == ids.size();
}

}  // namespace

std::vector<std::string> playerIdsOf(const CourtMatch& game) {
  std::vector<std::string> ids;
  ids.reserve(game.teamA.size() + game.teamB.size());
  for (const auto& p : game.teamA) ids.push_back(p.id);
  for (const auto& p : game.teamB) ids.push_back(p.id);
  return ids;
}

std::vector<PlayerRef> playersOf(const CourtMatch& game) {
  std::vector<PlayerRef> players = game.teamA;
  players.insert(players.end(), game.teamB.begin(), game.teamB.end());
  return players;
}

std::optional<GameType> automaticGameType(const std::vector<PlayerRef>& players) {
  if (players.size() != 4) return std::nullopt;
  // One or three men fit no automatic type, so the default gives no value.
  switch (menAmong(players)) {
    case 4: return GameType::Mens;
    case 0: return GameType::Womens;
    case 2: return GameType::Mixed;
    default: return std::nullopt;
  }
}

std::optional<GameType> manualGameType(const std::vector<PlayerRef>& players) {
  if (players.size() != 4) return std::nullopt;
  switch (menAmong(players)) {
    case 4: return GameType::Mens;
    case 0: return GameType::Womens;
    // Two men and two women make Mixed only when slots 0–1 and 2–3 each pair a man with a woman;
    // man, man, woman, woman gives Custom.
    case 2: {
      const std::vector<PlayerRef> first(players.begin(), players.begin() + 2);
      const std::vector<PlayerRef> second(players.begin() + 2, players.end());
      return oneManOneWoman(first) && oneManOneWoman(second) ? GameType::Mixed : GameType::Custom;
    }
    default: return GameType::Custom;
  }
}

bool isValidMatch(const CourtMatch& game) {
  // A waiting court must hold no players at all.
  if (game.status == MatchStatus::Waiting) return game.teamA.empty() && game.teamB.empty();
  const auto ids = playerIdsOf(game);
  // A needed game with fewer than four players only has to have distinct ids; four or more go
  // through the full checks.
  if (game.isNeeded() && ids.size() < 4) return idsAreDistinct(ids);
  if (game.teamA.size() != 2 || game.teamB.size() != 2 || !idsAreDistinct(ids)) return false;
  // Direct games skip the gender rules once each side has two players.
  if (game.isManual()) return true;
  const auto type = automaticGameType(playersOf(game));
  if (!type) return false;
  if (*type == GameType::Mixed) return oneManOneWoman(game.teamA) && oneManOneWoman(game.teamB);
  return true;
}

bool isActiveReservation(const CourtMatch& game) { return game.isManual() && !game.isNeeded(); }

const CourtMatch* activeReservation(const std::vector<CourtMatch>& queue) {
  // Only the front game can reserve players; a direct game further back reserves none.
  if (queue.empty() || !isActiveReservation(queue.front())) return nullptr;
  return &queue.front();
}

std::set<std::string> activeReservationIds(const CourtQueues& queues) {
  std::set<std::string> reserved;
  for (const auto& [court, queue] : queues) {
    if (const CourtMatch* reservation = activeReservation(queue)) {
      for (auto& id : playerIdsOf(*reservation)) reserved.insert(std::move(id));
    }
  }
  return reserved;
}

}  // namespace plumora::domain
