/*
 * Converts MatchingRequest and MatchingResult to and from JSON. Reading walks the document with
 * the json_reader helpers, and each nested reader extends a path string so that a refusal names
 * the exact member, such as players[2].grade. readOrRefuse turns the first refusal into an error
 * text and returns no value. Writing uses numberJson so whole doubles go out as integers, and
 * gender, grade and game type travel in their stored forms in both directions.
 */
#include "matching/matching_codec.h"

#include <cmath>
#include <unordered_set>

#include "domain/records.h"
#include "matching/json_reader.h"

namespace plumora::matching {
namespace {

using domain::Json;

using namespace json_reader;

MatchingPlayer playerAt(const Json& value, const std::string& path) {
  objectAt(value, path);
  MatchingPlayer player;
  // The path given to required ends in ".", while the path given to the member reader is the
  // member's full path, such as players[0].id.
  player.id = textAt(required(value, "id", path + "."), path + ".id");
  const std::string gender = textAt(required(value, "gender", path + "."), path + ".gender");
  const auto parsedGender = domain::parseGender(gender);
  // refuse never returns, so the dereference below runs only for a gender that parsed.
  if (!parsedGender)
    refuse(path + ".gender", "unknown gender " + describe(Json(gender)) + " (use 남 or 여)");
  player.gender = *parsedGender;
  const std::string grade = textAt(required(value, "grade", path + "."), path + ".grade");
  const auto parsedGrade = domain::parseGrade(grade);
  if (!parsedGrade)
    refuse(path + ".grade", "unknown grade " + describe(Json(grade)) + " (use S, A, B, C, D or E)");
  player.grade = *parsedGrade;
  // When opportunityCount is absent or null, the default stays. When present, it must be whole and
  // no larger in magnitude than kLargestExactWhole.
  if (const Json* count = optionalMember(value, "opportunityCount")) {
    player.opportunityCount =
        wholeAt(*count, path + ".opportunityCount", -kLargestExactWhole, kLargestExactWhole);
  }
  player.priority = numberAt(required(value, "priority", path + "."), path + ".priority");
  return player;
}

std::vector<MatchingPlayer> playersAt(const Json& value, const std::string& path) {
  std::vector<MatchingPlayer> players;
  std::unordered_set<std::string> ids;
  for (std::size_t i = 0; i < arrayAt(value, path).size(); ++i) {
    const std::string at = path + "[" + std::to_string(i) + "]";
    players.push_back(playerAt(value[i], at));
    // A duplicate id is refused at its second occurrence. For example, a repeated id at indexes 0
    // and 3 reports players[3].id.
    if (!ids.insert(players.back().id).second) {
      refuse(at + ".id", describe(Json(players.back().id)) + " is already in the pool");
    }
  }
  return players;
}

std::vector<std::vector<std::string>> groupsAt(const Json& value, const std::string& path) {
  std::vector<std::vector<std::string>> groups;
  for (std::size_t i = 0; i < arrayAt(value, path).size(); ++i) {
    // Each group must be a list of texts, and groups of any size are accepted, including empty
    // ones.
    groups.push_back(textsAt(value[i], path + "[" + std::to_string(i) + "]"));
  }
  return groups;
}

PairCountMap pairCountsAt(const Json& value, const std::string& path) {
  PairCountMap counts;
  for (const auto& [key, count] : objectAt(value, path).items()) {
    // Keys are stored exactly as given, and the path quotes the key through describe, as in
    // partnerCounts["k"].
    counts[key] = numberAt(count, path + "[" + describe(Json(key)) + "]");
  }
  return counts;
}

QuartetCounts quartetCountsAt(const Json& value, const std::string& path) {
  QuartetCounts counts;
  for (const auto& [key, count] : objectAt(value, path).items()) {
    // The bound of 0 to 1000000000 fits in an int, so the cast cannot overflow.
    counts[key] =
        static_cast<int>(wholeAt(count, path + "[" + describe(Json(key)) + "]", 0, 1000000000));
  }
  return counts;
}

MatchingRequest requestAt(const Json& value) {
  // Top-level members have plain names as paths, so the prefix passed to required is empty.
  objectAt(value, "request");
  MatchingRequest request;
  request.players = playersAt(required(value, "players", ""), "players");
  request.courtCount = static_cast<int>(
      wholeAt(required(value, "courtCount", ""), "courtCount", 0, domain::kMaxCourts));
  request.previousGroups = groupsAt(required(value, "previousGroups", ""), "previousGroups");
  request.partnerCounts = pairCountsAt(required(value, "partnerCounts", ""), "partnerCounts");
  request.opponentCounts = pairCountsAt(required(value, "opponentCounts", ""), "opponentCounts");
  request.quartetCounts = quartetCountsAt(required(value, "quartetCounts", ""), "quartetCounts");
  // attemptsPerPattern stays unset when absent or null. When present, it must be from 1 to
  // kMostAttemptsPerPattern.
  if (const Json* attempts = optionalMember(value, "attemptsPerPattern")) {
    request.attemptsPerPattern =
        static_cast<int>(wholeAt(*attempts, "attemptsPerPattern", 1, kMostAttemptsPerPattern));
  }
  return request;
}

domain::GameType slotTypeAt(const Json& value, const std::string& path) {
  const std::string word = textAt(value, path);
  const auto type = domain::parseGameType(word);
  // Custom is refused even though it parses, so a slot read here never carries the Custom game
  // type.
  if (!type || *type == domain::GameType::Custom)
    refuse(path, "unknown game type " + describe(Json(word)));
  return *type;
}

std::vector<std::string> teamAt(const Json& value, const std::string& path) {
  auto ids = textsAt(value, path);
  // Each team must list exactly two ids; the ids are not checked against the request's players.
  if (ids.size() != 2) refuse(path, "expected two player ids");
  return ids;
}

MatchingResult resultAt(const Json& value) {
  objectAt(value, "result");
  MatchingResult result;
  const Json& slots = arrayAt(required(value, "slots", ""), "slots");
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string at = "slots[" + std::to_string(i) + "]";
    // A null slot becomes an empty optional, so slot positions keep their place in order.
    if (slots[i].is_null()) {
      result.slots.emplace_back();
      continue;
    }
    objectAt(slots[i], at);
    result.slots.emplace_back(
        CourtSlot{slotTypeAt(required(slots[i], "gameType", at + "."), at + ".gameType"),
                  teamAt(required(slots[i], "teamAIds", at + "."), at + ".teamAIds"),
                  teamAt(required(slots[i], "teamBIds", at + "."), at + ".teamBIds")});
  }
  return result;
}

Json countsJson(const PairCountMap& counts) {
  Json object = Json::object();
  for (const auto& [key, value] : counts) object[key] = numberJson(value);
  return object;
}

}  // namespace

Json numberJson(double value) {
  // For example, 3.0 is written as the integer 3 and 2.5 stays a double. A whole value beyond
  // kLargestExactWhole, or a NaN, also stays a double.
  if (std::trunc(value) == value && std::fabs(value) <= kLargestExactWhole) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

Json toJson(const MatchingRequest& request) {
  Json players = Json::array();
  for (const auto& p : request.players) {
    players.push_back(Json{{"id", p.id},
                           {"gender", domain::storedForm(p.gender)},
                           {"grade", domain::storedForm(p.grade)},
                           {"opportunityCount", p.opportunityCount},
                           {"priority", numberJson(p.priority)}});
  }
  Json quartets = Json::object();
  for (const auto& [key, count] : request.quartetCounts) quartets[key] = count;
  Json json{{"players", std::move(players)},
            {"courtCount", request.courtCount},
            {"previousGroups", request.previousGroups},
            {"partnerCounts", countsJson(request.partnerCounts)},
            {"opponentCounts", countsJson(request.opponentCounts)},
            {"quartetCounts", std::move(quartets)}};
  // The member is written only when set, so reading the JSON back leaves it unset again.
  if (request.attemptsPerPattern) json["attemptsPerPattern"] = *request.attemptsPerPattern;
  return json;
}

Json toJson(const MatchingResult& result) {
  Json slots = Json::array();
  for (const auto& slot : result.slots) {
    if (!slot) {
      // An empty slot is written as null, which is how resultAt reads an empty slot back.
      slots.push_back(nullptr);
      continue;
    }
    slots.push_back(Json{{"gameType", domain::storedForm(slot->gameType)},
                         {"teamAIds", slot->teamAIds},
                         {"teamBIds", slot->teamBIds}});
  }
  return Json{{"slots", std::move(slots)}};
}

Json toJson(const std::optional<MatchingResult>& result) {
  // An absent result is written as JSON null rather than as an object.
  return result ? toJson(*result) : Json(nullptr);
}

std::optional<MatchingRequest> matchingRequestFromJson(const Json& value, std::string* error) {
  // The lambda runs inside readOrRefuse, so `value` only needs to outlive this call.
  return readOrRefuse([&] { return requestAt(value); }, error);
}

std::optional<MatchingResult> matchingResultFromJson(const Json& value, std::string* error) {
  return readOrRefuse([&] { return resultAt(value); }, error);
}

}  // namespace plumora::matching
