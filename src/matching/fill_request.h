#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "matching/slot_fill.h"
#include "platform/random.h"

namespace plumora::matching {

// One slot fill asked for from outside the program: the evening in the encodings it
// is stored in, read with the program's own repair rules, and the game to fill.
struct FillRequest {
  std::vector<domain::Participant> roster;
  domain::CourtSettings settings;
  domain::MatchBoard board;
  std::vector<domain::CompletedGame> history;
  FillTarget target;
  SlotIds slots;  // kept ids; empty texts are the slots to fill
  std::set<std::string> excluded;
  FillRules rules;
  domain::Millis now = 0;
};

// Refuses anything of the wrong shape and says why in `error`: a member of the wrong
// type, a roster entry or board the program would not take, a court that is not
// configured, a queue index past the end of the queue. `now` is the time the
// request's own `now` member overrides. Never throws.
std::optional<FillRequest> fillRequestFromJson(const domain::Json& value, domain::Millis now,
                                               platform::Random& random,
                                               std::string* error = nullptr);

// What the program would recommend for the request: the four in slot order, or none.
std::optional<FourPlayers> fillFromRequest(const FillRequest& request);

// The answer as JSON: null, or the four ids in slot order (`slots`), the teams as
// participant records (`teamA`, `teamB`), the ids put in (`putIn`) and the game type
// the game gets (`gameType`: mens, womens, mixed or custom).
domain::Json fillAnswerToJson(const std::optional<FourPlayers>& four, const FillRequest& request);

}  // namespace plumora::matching
