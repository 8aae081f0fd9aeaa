#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/evening_state.h"
#include "board/board_facts.h"
#include "domain/roster_rules.h"
#include "matching/history_stats.h"
#include "matching/standings.h"
#include "matching/wait_forecast.h"

namespace plumora::screens {

// Men and women of one grade on the roster, every status.
struct GradeCounts {
  int men = 0;
  int women = 0;

  bool operator==(const GradeCounts&) const = default;
};

// Every value the operator screens show that is worked out from the evening rather
// than stored: computed once per change of the evening or of the clock, and read by
// every presenter.
struct EveningDerived {
  // Moves with every computation; regions built from these values alone follow it.
  std::uint64_t revision = 0;
  // The operator clock the values were computed at.
  domain::Millis now = 0;

  // One per roster participant, in roster order.
  std::vector<matching::ParticipantStanding> standings;
  // The roster cards' counters line, in roster order.
  std::vector<std::string> rosterCounters;
  // Every participant, every status, most urgent first.
  std::vector<matching::ParticipantStanding> firstCareOrder;
  std::vector<matching::ParticipantStanding> firstCareList;
  std::vector<matching::ParticipantStanding> restProtection;
  std::vector<matching::WaitForecastEntry> waitForecast;
  domain::Millis typicalGameMs = 0;

  // Startable courts, each court's queue marks and the reserved players.
  board::BoardFacts board;
  // Of the configured courts, how many the available men and women can fill.
  int fillableCourts = 0;
  int waitingGames = 0;
  // Current games that are READY or PLAYING.
  int readyOrPlayingCourts = 0;
  // Current games that hold players and have not ended.
  int liveCurrentGames = 0;
  // Some current game holds players or has ended, or some queue holds a game.
  bool boardHasContent = false;

  domain::ShuttleFigures shuttle;
  // S to E.
  std::array<GradeCounts, 6> grades{};
  int availableMen = 0;
  int availableWomen = 0;

  bool operator==(const EveningDerived&) const = default;
};

EveningDerived deriveEvening(const app::EveningState& state, domain::Millis now,
                             std::uint64_t revision);
// The same from an index of the state's game history that the caller keeps: the
// history is long and changes far less often than the clock.
EveningDerived deriveEvening(const app::EveningState& state, const matching::HistoryIndex& history,
                             domain::Millis now, std::uint64_t revision);
// Brings the values that are read against the clock (standings, counters, the
// first-care, rest and wait lists) to `now`; the rest of `derived` must already be of
// `state`, whose history `history` indexes.
void followClock(EveningDerived& derived, const app::EveningState& state,
                 const matching::HistoryIndex& history, domain::Millis now, std::uint64_t revision);

// The current games, or none before the board exists.
const std::vector<domain::CourtMatch>& currentGamesOf(const app::EveningState& state);

}  // namespace plumora::screens
