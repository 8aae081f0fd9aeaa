#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "domain/json_codec.h"
#include "platform/random.h"

namespace plumora::domain {

// Repairs one stored roster entry field by field. Entries that cannot stand for a
// person at all (not an object; no text id; no name; no known gender) give no value.
std::optional<Participant> repairParticipant(const Json& entry, const ShuttleRule& rule,
                                             Millis now);

// A stored roster: anything but an array reads as no roster; entries are repaired
// or dropped one by one.
std::vector<Participant> readRoster(const Json& stored, const ShuttleRule& rule, Millis now);
std::vector<Participant> readRosterText(std::string_view storedText, const ShuttleRule& rule,
                                        Millis now);

// Stored court settings, accepted only when `count` is an integer from 1 to 20 and
// `numbers` a list of exactly `count` whole numbers; the other fields are repaired.
std::optional<CourtSettings> readCourtSettings(const Json& stored, Millis now,
                                               platform::Random& random);

}  // namespace plumora::domain
