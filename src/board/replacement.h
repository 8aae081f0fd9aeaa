#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "board/board_value.h"
#include "domain/records.h"
#include "matching/slot_fill.h"

namespace plumora::board {

// Fair replacements for the blocked players of the court's first waiting game (an
// automatic one): their places emptied, the others kept, filled under the game-type
// rules strictly and then relaxed, leaving out reserved and blocked players. None when
// nobody fits.
std::optional<matching::FourPlayers> recommendReplacement(
    const matching::FillEvening& evening, const BoardValue& board, int courtNumber,
    const domain::CourtMatch& game, const std::vector<std::string>& blockedPlayerIds);

enum class ReplacementRefusalKind {
  NotFourDistinct,    // an empty place, or one participant twice
  CannotGoNow,        // `name` rests, went home, plays elsewhere or is reserved
  NotOnRoster,        // a chosen participant is no longer on the roster
  NotAutomaticShape,  // neither men's, women's nor a mixed game of one man and one woman a team
};

struct ReplacementRefusal {
  ReplacementRefusalKind kind = ReplacementRefusalKind::NotFourDistinct;
  std::string name;  // CannotGoNow

  bool operator==(const ReplacementRefusal&) const = default;
};

struct Replacement {
  domain::CourtMatch game;           // the first waiting game with the chosen four
  std::vector<std::string> added;    // names of the chosen who were not in it
  std::vector<std::string> removed;  // names of its players no longer chosen
};

// The court's first waiting game with the operator's four (slots 1-2 TEAM A, 3-4 TEAM
// B) as an automatic game marked auto-filled, or why the four cannot go on court now.
// `original` holds the game's players as the review opened (empty for an empty place).
std::variant<Replacement, ReplacementRefusal> replacedGame(
    const domain::CourtMatch& game, int courtNumber, const matching::SlotIds& original,
    const matching::SlotIds& chosen, const std::vector<domain::Participant>& roster,
    const std::vector<domain::CourtMatch>& current, const std::set<std::string>& reserved);

}  // namespace plumora::board
