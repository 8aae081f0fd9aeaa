#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/wait_forecast.h"

namespace plumora::phone {

// Where one participant stands on the board: what "내 경기" tells them.
enum class StandingKind {
  Playing,       // in the game being played on `court`
  Ready,         // in `court`'s READY game: players called
  Next,          // in `court`'s first waiting game
  Waiting,       // in `court`'s `position`-th waiting game (2 or more)
  Resting,       // resting by their own choice
  Left,          // gone home
  NotScheduled,  // available, in no game yet
};

struct Standing {
  StandingKind kind = StandingKind::NotScheduled;
  int court = 0;
  // The place in the court's line of waiting games, 1 for the next game.
  int position = 0;
  std::string title;
  // The wait the program forecasts, or the participant's place among the unscheduled.
  std::string detail;

  bool operator==(const Standing&) const = default;
};

struct BoardRecords {
  std::vector<int> courtNumbers;
  std::vector<domain::CourtMatch> matches;
  domain::CourtQueues queues;
};

// A game on court counts before a waiting game, and an earlier place in line before a
// later one; a game that has ended holds nobody. `forecast` is the program's wait
// forecast of the same moment.
Standing standingOf(const domain::Participant& participant, const BoardRecords& board,
                    const std::vector<matching::WaitForecastEntry>& forecast);

}  // namespace plumora::phone
