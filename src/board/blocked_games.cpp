/*
 * Decides why a waiting game cannot go on its court and what can go instead. headBlock gives the
 * first reason in a fixed order, and blockReportFor lists every reason for each distinct player.
 * decidePromotion uses both to choose between replacing an automatic head, bypassing a direct
 * head, or waiting. findReadyFallback looks first behind the head in the court's own queue, then
 * at the earliest game that can go on any other court.
 */
#include "board/blocked_games.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "board/board_facts.h"
#include "domain/game_rules.h"
#include "matching/history_stats.h"
#include "matching/standings.h"

namespace plumora::board {
namespace {

using domain::CourtMatch;
using domain::ParticipantStatus;

// The first READY or PLAYING game on another court that holds the player.
const CourtMatch* busyElsewhere(int courtNumber, const std::string& playerId,
                                const std::vector<CourtMatch>& current) {
  for (const auto& game : current) {
    if (game.courtNumber != courtNumber && isReadyOrPlaying(game) &&
        matching::holdsPlayer(game, playerId)) {
      return &game;
    }
  }
  return nullptr;
}

// Keeps the first occurrence of each id in order, so a game that lists a player twice counts that
// player once.
std::vector<std::string> distinctIds(const CourtMatch& game) {
  std::vector<std::string> ids;
  for (auto& id : domain::playerIdsOf(game)) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
  }
  return ids;
}

bool sharesPlayer(const CourtMatch& a, const CourtMatch& b) {
  const auto ids = domain::playerIdsOf(a);
  return std::any_of(ids.begin(), ids.end(),
                     [&](const auto& id) { return matching::holdsPlayer(b, id); });
}

struct FallbackSearch {
  int courtNumber = 0;
  const std::vector<CourtMatch>& current;
  const std::vector<domain::Participant>& roster;
  const std::set<std::string>& reserved;

  // The waiting game at `index` of `queue` may go on the searched court now. A first
  // game stays when the direct game behind it shares a player: taking it would make
  // that direct game an active reservation of a player now called to another court.
  bool canGoNow(const std::vector<CourtMatch>& queue, std::size_t index) const {
    const CourtMatch& game = queue[index];
    // Direct games never move as fallbacks, and a game whose places do not hold four different
    // players cannot go.
    if (game.isManual() || distinctIds(game).size() != 4) return false;
    if (headBlock(courtNumber, game, current, roster, reserved)) return false;
    if (index == 0 && queue.size() > 1) {
      const CourtMatch& behind = queue[1];
      // A needed direct game behind is not a reservation, so it does not hold the first game back.
      if (behind.isManual() && !behind.isNeeded() && sharesPlayer(behind, game)) return false;
    }
    return true;
  }

  std::optional<std::size_t> firstThatCanGo(const std::vector<CourtMatch>& queue,
                                            std::size_t from) const {
    for (std::size_t i = from; i < queue.size(); ++i) {
      if (canGoNow(queue, i)) return i;
    }
    return std::nullopt;
  }

  // When the source court's game in play started; courts with none in play come last.
  domain::Millis startOf(int court) const {
    for (const auto& game : current) {
      // Only a Playing game counts. A court with only a Ready game gets the maximum value, like a
      // court with no game at all.
      if (game.courtNumber == court && domain::courtPhase(game) == domain::CourtPhase::Playing) {
        return *game.startedAt;
      }
    }
    return std::numeric_limits<domain::Millis>::max();
  }
};

// The position is 1-based: index 2 is reported as position 3.
ReadyFallback fallbackOf(const CourtMatch& game, int court, std::size_t index, FallbackMode mode) {
  return ReadyFallback{game.id, court, static_cast<int>(index) + 1, mode, game};
}

}  // namespace

std::optional<HeadBlock> headBlock(int courtNumber, const CourtMatch& game,
                                   const std::vector<CourtMatch>& current,
                                   const std::vector<domain::Participant>& roster,
                                   const std::set<std::string>& reserved) {
  const auto ids = domain::playerIdsOf(game);
  // The reasons are checked in a fixed order: adjustment, then reservation, then another court,
  // then status. A game that is needed or short of four players reports only Adjustment.
  if (game.isNeeded() || ids.size() < 4) return HeadBlock{HeadBlockKind::Adjustment, {}, 0};
  // Reservations block only automatic games; a direct game's own players are its reservation.
  if (!game.isManual()) {
    for (const auto& id : ids) {
      if (reserved.count(id) > 0) return HeadBlock{HeadBlockKind::ManualReservation, id, 0};
    }
  }
  for (const auto& other : current) {
    // Games on the searched court itself never block.
    if (other.courtNumber == courtNumber || !isReadyOrPlaying(other)) continue;
    const bool shares = std::any_of(
        ids.begin(), ids.end(), [&](const auto& id) { return matching::holdsPlayer(other, id); });
    if (shares) return HeadBlock{HeadBlockKind::Court, {}, other.courtNumber};
  }
  for (const auto& id : ids) {
    const auto* participant = matching::findParticipant(roster, id);
    // A player missing from the roster is reported as a Status block with that id.
    if (!participant || participant->status != ParticipantStatus::Available) {
      return HeadBlock{HeadBlockKind::Status, id, 0};
    }
  }
  return std::nullopt;
}

BlockReport blockReportFor(int courtNumber, const CourtMatch& game,
                           const std::vector<CourtMatch>& current,
                           const std::vector<domain::Participant>& roster,
                           const std::set<std::string>& reserved,
                           const std::map<std::string, int>& reservationCourts) {
  BlockReport report;
  const auto ids = domain::playerIdsOf(game);
  // For example, a game holding 2 ids has 2 vacancies, and one holding more than four has 0.
  report.vacancyCount = std::max(0, 4 - static_cast<int>(ids.size()));
  report.adjustmentNeeded = game.isNeeded();
  for (const auto& id : distinctIds(game)) {
    PlayerBlock block{id, {}};
    // Unlike headBlock, one player can collect several causes at once: a court, a status and a
    // reservation.
    if (const CourtMatch* other = busyElsewhere(courtNumber, id, current)) {
      const bool playing = domain::courtPhase(*other) == domain::CourtPhase::Playing;
      block.causes.push_back(BlockCause{
          playing ? BlockCauseKind::CourtPlaying : BlockCauseKind::CourtReady, other->courtNumber});
    }
    const auto* participant = matching::findParticipant(roster, id);
    if (!participant) {
      block.causes.push_back(BlockCause{BlockCauseKind::Missing, std::nullopt});
    } else if (participant->status == ParticipantStatus::Resting) {
      block.causes.push_back(BlockCause{BlockCauseKind::Resting, std::nullopt});
    } else if (participant->status == ParticipantStatus::Left) {
      block.causes.push_back(BlockCause{BlockCauseKind::Left, std::nullopt});
    }
    if (!game.isManual() && reserved.count(id) > 0) {
      const auto court = reservationCourts.find(id);
      // When the player's reservation court is not in the map, the court is left empty.
      block.causes.push_back(BlockCause{
          BlockCauseKind::ManualReservation,
          court == reservationCourts.end() ? std::nullopt : std::optional(court->second)});
    }
    // Only players with causes are listed, so a report can flag vacancies or adjustment with no
    // player blocks at all.
    if (!block.causes.empty()) report.playerBlocks.push_back(std::move(block));
  }
  return report;
}

std::optional<PromotionDecision> decidePromotion(int courtNumber,
                                                 const std::vector<CourtMatch>& queue,
                                                 const std::vector<CourtMatch>& current,
                                                 const std::vector<domain::Participant>& roster,
                                                 const std::set<std::string>& reserved) {
  if (queue.empty()) return std::nullopt;
  const CourtMatch& first = queue.front();
  PromotionDecision decision;
  decision.headBlock = headBlock(courtNumber, first, current, roster, reserved);
  // When the head is clear, the decision is returned with no head block and the default kind.
  if (!decision.headBlock) return decision;
  if (!first.isManual()) {
    decision.kind = PromotionKind::ReplaceAutomatic;
    // An empty reservation-court map is passed because only the blocked ids are used.
    const auto report = blockReportFor(courtNumber, first, current, roster, reserved, {});
    for (const auto& block : report.playerBlocks)
      decision.blockedPlayerIds.push_back(block.playerId);
    return decision;
  }
  // When the head is direct, the first automatic game behind it that has no head block is offered
  // instead; direct games behind it are skipped.
  for (std::size_t i = 1; i < queue.size(); ++i) {
    if (queue[i].isManual()) continue;
    if (!headBlock(courtNumber, queue[i], current, roster, reserved)) {
      decision.kind = PromotionKind::OfferDirectBypass;
      decision.index = i;
      return decision;
    }
  }
  decision.kind = PromotionKind::WaitForDirect;
  return decision;
}

std::optional<ReadyFallback> findReadyFallback(int courtNumber, const domain::CourtQueues& queues,
                                               const std::vector<CourtMatch>& current,
                                               const std::vector<domain::Participant>& roster,
                                               const std::set<std::string>& reserved) {
  const FallbackSearch search{courtNumber, current, roster, reserved};
  if (const auto own = queues.find(courtNumber); own != queues.end()) {
    // The search starts at 1 because the head is the game that is blocked.
    if (const auto index = search.firstThatCanGo(own->second, 1)) {
      return fallbackOf(own->second[*index], courtNumber, *index, FallbackMode::SameCourtBypass);
    }
  }
  std::optional<std::tuple<std::size_t, domain::Millis, int>> best;
  for (const auto& [court, queue] : queues) {
    if (court == courtNumber) continue;
    const auto index = search.firstThatCanGo(queue, 0);
    if (!index) continue;
    // The ranking takes the lowest queue index first, then the earliest game in play, then the
    // lowest court number. For example, two heads at index 0, on court 2 (playing) and court 3
    // (none playing), pick court 2.
    const auto rank = std::make_tuple(*index, search.startOf(court), court);
    if (!best || rank < *best) best = rank;
  }
  if (!best) return std::nullopt;
  const auto [index, started, court] = *best;
  return fallbackOf(queues.at(court)[index], court, index, FallbackMode::CrossCourtMove);
}

}  // namespace plumora::board
