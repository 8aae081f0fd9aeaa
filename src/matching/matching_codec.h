#pragma once

#include <optional>
#include <string>

#include "domain/json_codec.h"
#include "matching/matching_request.h"

namespace plumora::matching {

// A number as the page writes it: a whole value without a fraction (100, not 100.0).
domain::Json numberJson(double value);

domain::Json toJson(const MatchingRequest& request);
domain::Json toJson(const MatchingResult& result);
// The search's answer: the result, or null when it found nothing.
domain::Json toJson(const std::optional<MatchingResult>& result);

// Readers refuse anything of the wrong shape and say why in `error`: a member of
// the wrong type, an unknown gender or grade, a count out of range, a repeated
// player id. They never throw.
std::optional<MatchingRequest> matchingRequestFromJson(const domain::Json& value,
                                                       std::string* error = nullptr);
std::optional<MatchingResult> matchingResultFromJson(const domain::Json& value,
                                                     std::string* error = nullptr);

inline constexpr int kMostAttemptsPerPattern = 100000;

}  // namespace plumora::matching
