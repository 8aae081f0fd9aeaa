#pragma once

#include <optional>
#include <stop_token>

#include "matching/matching_request.h"
#include "platform/random.h"

namespace plumora::matching {

// autoMatch with the attempts of each step split among `threads` threads however
// little work they hold (autoMatch itself takes as many threads as the machine has,
// up to four, and only for work worth a thread). The answer and the place the
// source is left at are the same whatever the number: tests hold it to that.
std::optional<MatchingResult> autoMatchOnThreads(const MatchingRequest& request,
                                                 platform::Random& random, std::stop_token stop,
                                                 unsigned threads);

}  // namespace plumora::matching
