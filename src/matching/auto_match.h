#pragma once

#include <optional>
#include <stop_token>

#include "matching/matching_request.h"
#include "platform/random.h"

namespace plumora::matching {

// The court search: one doubles game per court for as many courts as the men and
// women allow. It tries random arrangements that keep the hard rules (no four
// sharing three players with a previous game, no four met too often) and keeps the
// best by even game counts, then urgency, then fewer repeated fours, then grade
// balance and pair variety. Gives up between attempts once `stop` is raised.
// The draws from `random` follow a fixed order, so a seeded source repeats a run.
std::optional<MatchingResult> autoMatch(const MatchingRequest& request, platform::Random& random,
                                        std::stop_token stop = {});

}  // namespace plumora::matching
