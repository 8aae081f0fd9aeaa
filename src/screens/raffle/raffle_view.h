#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"

namespace plumora::screens {

// What only the raffle dialog keeps, in memory.
struct RaffleUi {
  bool open = false;
  // A draw is under way.
  bool running = false;
  std::string shownName;
  // The participant drawn last, shown as the winner until the next draw.
  std::optional<std::string> lastWinner;
};

inline constexpr int kConfettiPieces = 24;

// The raffle dialog, or null while it is closed.
domain::Json presentRaffle(const std::vector<domain::Participant>& roster,
                           const std::vector<std::string>& winners, const RaffleUi& ui);

}  // namespace plumora::screens
