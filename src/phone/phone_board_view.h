#pragma once

#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"
#include "matching/wait_forecast.h"
#include "phone/my_standing.h"

namespace plumora::phone {

// What the phone board shows, as the operator window holds it at one moment.
struct PhoneBoardInput {
  BoardRecords board;
  std::vector<domain::Participant> roster;
  // Today's finished games, oldest first.
  std::vector<domain::CompletedGame> gamesToday;
  std::vector<matching::WaitForecastEntry> forecast;
  domain::Millis now = 0;
};

// The board as one JSON value: the courts with their current and waiting games (the
// players' names, genders and grades only; the page computes running times from
// `startedAt` and `now`), the summary, and every participant with their standing and
// today's games. Nothing else of the evening leaves the machine.
domain::Json presentPhoneBoard(const PhoneBoardInput& input);

}  // namespace plumora::phone
