#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "domain/records.h"

namespace plumora::domain {

using Json = nlohmann::json;

// Parses a stored text; anything that is not JSON gives no value, a text with a NUL
// byte anywhere included. Never throws.
std::optional<Json> parseJson(std::string_view text);

// Writers: the exact member names of the stored records; absent optional members
// are left out, null stays null.
Json toJson(const Participant& participant);
// The short copy of a participant kept in a backup snapshot.
Json playerRefSummaryToJson(const PlayerRef& player);
Json toJson(const SavedPlayerProfile& profile);
Json toJson(const ShuttleRule& rule);
Json toJson(const CourtSettings& settings);
Json toJson(const CourtMatch& game);
// Court numbers become decimal-text member names.
Json toJson(const CourtQueues& queues);
Json toJson(const MatchBoard& board);
Json toJson(const CompletedGame& game);
Json toJson(const Pins& pins);

// Readers: a value of the wrong shape gives no value; they never throw.
std::optional<Participant> participantFromJson(const Json& value);
// Either form of a player copy: the whole participant or the short snapshot form
// (the shuttle fields of the short form read as 0 and pending).
std::optional<PlayerRef> playerRefFromJson(const Json& value);
std::optional<SavedPlayerProfile> savedProfileFromJson(const Json& value);
std::optional<ShuttleRule> shuttleRuleFromJson(const Json& value);
// Keeps what can be read of a game; a missing id or roundId reads as "", a missing
// or unreadable time as null. The board rules decide what to keep.
std::optional<CourtMatch> courtMatchFromJson(const Json& value);
// Member names that are not whole numbers are skipped, and so are games that
// cannot be read.
std::optional<CourtQueues> courtQueuesFromJson(const Json& value);
std::optional<MatchBoard> matchBoardFromJson(const Json& value);
std::optional<CompletedGame> completedGameFromJson(const Json& value);
std::optional<Pins> pinsFromJson(const Json& value);

}  // namespace plumora::domain
