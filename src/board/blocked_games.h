#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/records.h"

namespace plumora::board {

// The first reason a waiting game cannot go on a given court now.
enum class HeadBlockKind {
  Adjustment,         // marked `needed`, or fewer than four players
  ManualReservation,  // an automatic game holding a reserved player
  Court,              // a player stands in a READY or PLAYING game on another court
  Status,             // a player is not `available`, or not on the roster at all
};

struct HeadBlock {
  HeadBlockKind kind = HeadBlockKind::Adjustment;
  std::string playerId;  // ManualReservation and Status
  int courtNumber = 0;   // Court

  bool operator==(const HeadBlock&) const = default;
};

// None when the game can go on the court.
std::optional<HeadBlock> headBlock(int courtNumber, const domain::CourtMatch& game,
                                   const std::vector<domain::CourtMatch>& current,
                                   const std::vector<domain::Participant>& roster,
                                   const std::set<std::string>& reserved);

// One reason a participant cannot enter a game now.
enum class BlockCauseKind { CourtPlaying, CourtReady, ManualReservation, Resting, Left, Missing };

struct BlockCause {
  BlockCauseKind kind = BlockCauseKind::Missing;
  std::optional<int> courtNumber;  // the other court, or the reservation's court when known

  bool operator==(const BlockCause&) const = default;
};

struct PlayerBlock {
  std::string playerId;
  std::vector<BlockCause> causes;

  bool operator==(const PlayerBlock&) const = default;
};

struct BlockReport {
  std::vector<PlayerBlock> playerBlocks;  // slot order, each player once, only blocked ones
  int vacancyCount = 0;
  bool adjustmentNeeded = false;

  bool operator==(const BlockReport&) const = default;
};

// Why each player of the game cannot go on the court now. `reservationCourts` maps a
// reserved player to the court of the reservation.
BlockReport blockReportFor(int courtNumber, const domain::CourtMatch& game,
                           const std::vector<domain::CourtMatch>& current,
                           const std::vector<domain::Participant>& roster,
                           const std::set<std::string>& reserved,
                           const std::map<std::string, int>& reservationCourts);

enum class PromotionKind {
  PromoteHead,        // the first waiting game can go on court
  ReplaceAutomatic,   // an automatic first game is blocked
  OfferDirectBypass,  // a direct first game is blocked; a later automatic game is ready
  WaitForDirect,      // a direct first game is blocked and nothing can go ahead of it
};

struct PromotionDecision {
  PromotionKind kind = PromotionKind::PromoteHead;
  std::size_t index = 0;  // the game concerned: 0, or the automatic game that may go ahead
  std::optional<HeadBlock> headBlock;         // of the first game
  std::vector<std::string> blockedPlayerIds;  // ReplaceAutomatic: players with causes

  bool operator==(const PromotionDecision&) const = default;
};

// What "다음 경기 올리기" can do with the court's queue; none for an empty queue.
std::optional<PromotionDecision> decidePromotion(int courtNumber,
                                                 const std::vector<domain::CourtMatch>& queue,
                                                 const std::vector<domain::CourtMatch>& current,
                                                 const std::vector<domain::Participant>& roster,
                                                 const std::set<std::string>& reserved);

// An automatic waiting game that can go on the court at once, ahead of the blocked
// first game: a later game of the court's own queue, or one taken from another court.
enum class FallbackMode { SameCourtBypass, CrossCourtMove };

struct ReadyFallback {
  std::string automaticMatchId;
  int sourceCourtNumber = 0;
  int sourceQueueNumber = 1;  // position in the source queue, from 1
  FallbackMode mode = FallbackMode::SameCourtBypass;
  domain::CourtMatch game;  // as it waits now: its type and teams

  // The same offer: the same game from the same place in the same way.
  bool sameOffer(const ReadyFallback& other) const {
    return automaticMatchId == other.automaticMatchId &&
           sourceCourtNumber == other.sourceCourtNumber &&
           sourceQueueNumber == other.sourceQueueNumber && mode == other.mode;
  }
  bool operator==(const ReadyFallback&) const = default;
};

// The ready game that may go on the court first: the court's own later games first;
// else the first game that can go of every other court's queue, the lowest position
// winning, then the court whose game in play started earliest (courts with none in
// play after), then the lower court number. None when no game can go.
std::optional<ReadyFallback> findReadyFallback(int courtNumber, const domain::CourtQueues& queues,
                                               const std::vector<domain::CourtMatch>& current,
                                               const std::vector<domain::Participant>& roster,
                                               const std::set<std::string>& reserved);

}  // namespace plumora::board
