/*
 * Converts the stored records to and from JSON values: a guarded parse, one writer per record
 * type, and readers that return no value for a wrong shape instead of throwing. Writers use fixed
 * member names and the stored word of each enum, write null for unset times, scores and game type,
 * and add the optional game members only when they are set. Readers build on the single-member
 * helpers of the fields namespace, and the nested readers reuse courtMatchFromJson and
 * playerRefFromJson. They differ in strictness: a board fails on any unreadable game, while a
 * queue drops it and keeps the rest.
 */
#include "domain/json_codec.h"

#include <algorithm>
#include <climits>

#include "domain/json_fields.h"

namespace plumora::domain {

using namespace fields;

std::optional<Json> parseJson(std::string_view text) {
  // The parser takes a NUL byte for the end of the text and would accept whatever
  // came before it; no JSON text holds one.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  // With exceptions off, bad syntax gives a discarded value instead of a throw; nullptr means no
  // parser callback.
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// ---- writers ----

Json toJson(const Participant& p) {
  // The full participant form, shuttle counts and status included; participantFromJson requires
  // every one of these members back.
  return Json{{"id", p.id},
              {"name", p.name},
              {"gender", storedForm(p.gender)},
              {"grade", storedForm(p.grade)},
              {"status", storedForm(p.status)},
              {"joinedAt", p.joinedAt},
              {"availableSince", p.availableSince},
              {"shuttleRequired", p.shuttleRequired},
              {"shuttleSubmitted", p.shuttleSubmitted},
              {"shuttleStatus", storedForm(p.shuttleStatus)}};
}

// Leaves out the shuttle members, so reading this form back through playerRefFromJson gives
// shuttle counts of 0.
Json playerRefSummaryToJson(const PlayerRef& p) {
  return Json{{"id", p.id},
              {"name", p.name},
              {"gender", storedForm(p.gender)},
              {"grade", storedForm(p.grade)},
              {"status", storedForm(p.status)},
              {"joinedAt", p.joinedAt},
              {"availableSince", p.availableSince}};
}

Json toJson(const SavedPlayerProfile& p) {
  return Json{{"id", p.id},
              {"name", p.name},
              {"gender", storedForm(p.gender)},
              {"grade", storedForm(p.grade)},
              {"savedAt", p.savedAt},
              {"lastUsedAt", p.lastUsedAt}};
}

Json toJson(const ShuttleRule& rule) { return Json{{"male", rule.male}, {"female", rule.female}}; }

Json toJson(const CourtSettings& s) {
  return Json{{"count", s.count},
              {"numbers", s.numbers},
              {"shuttleMode", storedForm(s.shuttleMode)},
              {"sessionStartedAt", s.sessionStartedAt},
              {"sessionId", s.sessionId}};
}

namespace {

Json teamJson(const std::vector<PlayerRef>& team) {
  Json list = Json::array();
  for (const auto& player : team) list.push_back(toJson(player));
  return list;
}

// An unset type is written as null, so the gameType member is always present.
Json gameTypeJson(const std::optional<GameType>& type) {
  return type ? Json(storedForm(*type)) : Json(nullptr);
}

}  // namespace

// Times are always written, as null when unset; the five members added after it appear only when
// set, and courtMatchFromJson reads their absence back as unset.
Json toJson(const CourtMatch& g) {
  Json json{{"id", g.id},
            {"roundId", g.roundId},
            {"courtNumber", g.courtNumber},
            {"status", storedForm(g.status)},
            {"gameType", gameTypeJson(g.gameType)},
            {"teamA", teamJson(g.teamA)},
            {"teamB", teamJson(g.teamB)},
            {"startedAt", orNull(g.startedAt)},
            {"endedAt", orNull(g.endedAt)}};
  if (g.origin) json["origin"] = storedForm(*g.origin);
  if (g.adjustmentStatus) json["adjustmentStatus"] = storedForm(*g.adjustmentStatus);
  if (g.adjustmentPlayerNames) json["adjustmentPlayerNames"] = *g.adjustmentPlayerNames;
  if (g.awaitingNextPromotion) json["awaitingNextPromotion"] = *g.awaitingNextPromotion;
  if (g.bypassForMatchId) json["bypassForMatchId"] = *g.bypassForMatchId;
  return json;
}

Json toJson(const CourtQueues& queues) {
  Json json = Json::object();
  for (const auto& [court, queue] : queues) {
    Json list = Json::array();
    for (const auto& game : queue) list.push_back(toJson(game));
    // Object keys must be text, so court 3 is stored under "3"; courtQueuesFromJson turns the name
    // back into a number.
    json[std::to_string(court)] = std::move(list);
  }
  return json;
}

Json toJson(const MatchBoard& board) {
  Json matches = Json::array();
  for (const auto& game : board.matches) matches.push_back(toJson(game));
  return Json{{"courtNumbers", board.courtNumbers},
              {"matches", std::move(matches)},
              {"queues", toJson(board.queues)}};
}

Json toJson(const CompletedGame& g) {
  return Json{{"id", g.id},
              {"matchId", g.matchId},
              {"roundId", g.roundId},
              {"courtNumber", g.courtNumber},
              {"gameType", storedForm(g.gameType)},
              {"teamA", teamJson(g.teamA)},
              {"teamB", teamJson(g.teamB)},
              {"startedAt", g.startedAt},
              {"endedAt", g.endedAt},
              {"completedAt", g.completedAt},
              {"scoreA", orNull(g.scoreA)},
              {"scoreB", orNull(g.scoreB)}};
}

Json toJson(const Pins& pins) {
  return Json{{"lockedCourtNumbers", pins.lockedCourtNumbers},
              {"lockedPlayerIds", pins.lockedPlayerIds}};
}

// ---- readers ----

namespace {

// A missing member, a non-string, or a word the parse function rejects all give no value.
template <typename Enum>
std::optional<Enum> enumMember(const Json& object, const char* name,
                               std::optional<Enum> (*parse)(std::string_view)) {
  const auto word = text(object, name);
  return word ? parse(*word) : std::nullopt;
}

// A missing team reads as empty, but a non-array or any single unreadable player rejects the whole
// team.
std::optional<std::vector<PlayerRef>> teamFromJson(const Json& object, const char* name) {
  const Json* list = member(object, name);
  if (!list) return std::vector<PlayerRef>{};
  if (!list->is_array()) return std::nullopt;
  std::vector<PlayerRef> team;
  for (const auto& entry : *list) {
    auto player = playerRefFromJson(entry);
    if (!player) return std::nullopt;
    team.push_back(std::move(*player));
  }
  return team;
}

// Every entry must be a whole number inside the 32-bit range: 3.0 reads as 3, while 3.5 or
// 3000000000 rejects the whole list.
std::optional<std::vector<int>> integerList(const Json& object, const char* name) {
  const Json* list = member(object, name);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<int> numbers;
  for (const auto& entry : *list) {
    const auto n = integer(entry);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
    numbers.push_back(static_cast<int>(*n));
  }
  return numbers;
}

std::optional<std::vector<std::string>> textList(const Json& object, const char* name) {
  const Json* list = member(object, name);
  if (!list || !list->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& entry : *list) {
    if (!entry.is_string()) return std::nullopt;
    texts.push_back(entry.get<std::string>());
  }
  return texts;
}

// The range check comes before narrowing, so a court number like 3000000000 gives no value instead
// of a wrapped int.
std::optional<int> courtNumberOf(const Json& object) {
  const auto n = integer(object, "courtNumber");
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

std::optional<Participant> participantFromJson(const Json& value) {
  Participant p;
  const auto id = text(value, "id");
  const auto name = text(value, "name");
  const auto gender = enumMember(value, "gender", parseGender);
  const auto grade = enumMember(value, "grade", parseGrade);
  const auto status = enumMember(value, "status", parseParticipantStatus);
  const auto joinedAt = number(value, "joinedAt");
  const auto availableSince = number(value, "availableSince");
  const auto required = integer(value, "shuttleRequired");
  const auto submitted = integer(value, "shuttleSubmitted");
  const auto shuttleStatus = enumMember(value, "shuttleStatus", parseShuttleStatus);
  // All ten members are required; one missing or mistyped member rejects the record.
  if (!id || !name || !gender || !grade || !status || !joinedAt || !availableSince || !required ||
      !submitted || !shuttleStatus) {
    return std::nullopt;
  }
  // Out-of-range shuttle counts reject the record here, where playerRefFromJson clamps them
  // instead.
  if (*required < 0 || *required > kMaxShuttles || *submitted < 0 || *submitted > kMaxShuttles) {
    return std::nullopt;
  }
  return Participant{*id,
                     *name,
                     *gender,
                     *grade,
                     *status,
                     *joinedAt,
                     *availableSince,
                     static_cast<int>(*required),
                     static_cast<int>(*submitted),
                     *shuttleStatus};
}

std::optional<PlayerRef> playerRefFromJson(const Json& value) {
  const auto id = text(value, "id");
  const auto name = text(value, "name");
  const auto gender = enumMember(value, "gender", parseGender);
  const auto grade = enumMember(value, "grade", parseGrade);
  // Only these four are required; every other member falls back to a default, so the short
  // snapshot form reads too.
  if (!id || !name || !gender || !grade) return std::nullopt;
  PlayerRef p;
  p.id = *id;
  p.name = *name;
  p.gender = *gender;
  p.grade = *grade;
  p.status =
      enumMember(value, "status", parseParticipantStatus).value_or(ParticipantStatus::Available);
  p.joinedAt = number(value, "joinedAt").value_or(0);
  // availableSince falls back to joinedAt, which itself falls back to 0.
  p.availableSince = number(value, "availableSince").value_or(p.joinedAt);
  // Counts are clamped, not rejected: -2 reads as 0, and anything above kMaxShuttles reads as
  // kMaxShuttles.
  p.shuttleRequired = static_cast<int>(
      std::clamp<std::int64_t>(integer(value, "shuttleRequired").value_or(0), 0, kMaxShuttles));
  p.shuttleSubmitted = static_cast<int>(
      std::clamp<std::int64_t>(integer(value, "shuttleSubmitted").value_or(0), 0, kMaxShuttles));
  // A missing status is derived from the clamped counts: 2 submitted of 3 required gives Pending,
  // 3 of 3 gives Confirmed.
  p.shuttleStatus = enumMember(value, "shuttleStatus", parseShuttleStatus)
                        .value_or(p.shuttleSubmitted >= p.shuttleRequired ? ShuttleStatus::Confirmed
                                                                          : ShuttleStatus::Pending);
  return p;
}

std::optional<SavedPlayerProfile> savedProfileFromJson(const Json& value) {
  const auto id = text(value, "id");
  const auto name = text(value, "name");
  const auto gender = enumMember(value, "gender", parseGender);
  const auto grade = enumMember(value, "grade", parseGrade);
  const auto lastUsedAt = number(value, "lastUsedAt");
  if (!id || !name || !gender || !grade || !lastUsedAt) return std::nullopt;
  // An absent savedAt takes the lastUsedAt value.
  return SavedPlayerProfile{
      *id, *name, *gender, *grade, number(value, "savedAt").value_or(*lastUsedAt), *lastUsedAt};
}

std::optional<ShuttleRule> shuttleRuleFromJson(const Json& value) {
  const auto male = integer(value, "male");
  const auto female = integer(value, "female");
  // Both counts are required and must lie in 0..kMaxShuttles; there is no clamping here.
  const auto inRange = [](const std::optional<std::int64_t>& n) {
    return n && *n >= 0 && *n <= kMaxShuttles;
  };
  if (!inRange(male) || !inRange(female)) return std::nullopt;
  return ShuttleRule{static_cast<int>(*male), static_cast<int>(*female)};
}

std::optional<CourtMatch> courtMatchFromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto status = enumMember(value, "status", parseMatchStatus);
  auto teamA = teamFromJson(value, "teamA");
  auto teamB = teamFromJson(value, "teamB");
  // Only the status and the two teams must be readable; every other member falls back to a default
  // or stays unset.
  if (!status || !teamA || !teamB) return std::nullopt;
  CourtMatch g;
  g.id = text(value, "id").value_or("");
  g.roundId = text(value, "roundId").value_or("");
  // A missing or out-of-range court number reads as 0.
  g.courtNumber = courtNumberOf(value).value_or(0);
  g.status = *status;
  g.gameType = enumMember(value, "gameType", parseGameType);
  g.teamA = std::move(*teamA);
  g.teamB = std::move(*teamB);
  // Fractional times are truncated by number(), so 1500.9 reads as 1500.
  g.startedAt = number(value, "startedAt");
  g.endedAt = number(value, "endedAt");
  g.origin = enumMember(value, "origin", parseMatchOrigin);
  g.adjustmentStatus = enumMember(value, "adjustmentStatus", parseAdjustmentStatus);
  g.adjustmentPlayerNames = textList(value, "adjustmentPlayerNames");
  g.awaitingNextPromotion = boolean(value, "awaitingNextPromotion");
  g.bypassForMatchId = text(value, "bypassForMatchId");
  return g;
}

std::optional<CourtQueues> courtQueuesFromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  CourtQueues queues;
  // "3" reads as 3; "3a" stops after one character and is skipped; "x" throws and is skipped. Two
  // names that give the same number, such as "03" and "3", share one entry, and the one read later
  // replaces the other.
  for (const auto& [name, list] : value.items()) {
    std::size_t used = 0;
    int court = 0;
    try {
      court = std::stoi(name, &used);
    } catch (...) {
      continue;
    }
    if (used != name.size() || !list.is_array()) continue;
    std::vector<CourtMatch> queue;
    for (const auto& entry : list) {
      // A game that cannot be read is dropped, and the rest of the queue is kept.
      if (auto game = courtMatchFromJson(entry)) queue.push_back(std::move(*game));
    }
    queues[court] = std::move(queue);
  }
  return queues;
}

std::optional<MatchBoard> matchBoardFromJson(const Json& value) {
  auto courtNumbers = integerList(value, "courtNumbers");
  const Json* matches = member(value, "matches");
  // courtNumbers and matches are required; queues are optional.
  if (!courtNumbers || !matches || !matches->is_array()) return std::nullopt;
  MatchBoard board;
  board.courtNumbers = std::move(*courtNumbers);
  for (const auto& entry : *matches) {
    auto game = courtMatchFromJson(entry);
    // One unreadable game rejects the whole board, unlike a queue, which drops it.
    if (!game) return std::nullopt;
    board.matches.push_back(std::move(*game));
  }
  if (const Json* queues = member(value, "queues")) {
    // Queues that are present but not an object become empty instead of failing the board.
    board.queues = courtQueuesFromJson(*queues).value_or(CourtQueues{});
  }
  return board;
}

std::optional<CompletedGame> completedGameFromJson(const Json& value) {
  const auto court = courtNumberOf(value);
  const auto type = enumMember(value, "gameType", parseGameType);
  auto teamA = teamFromJson(value, "teamA");
  auto teamB = teamFromJson(value, "teamB");
  const auto endedAt = number(value, "endedAt");
  // Court number, type, both teams and endedAt are required, but a missing team still reads as
  // empty.
  if (!value.is_object() || !court || !type || !teamA || !teamB || !endedAt) return std::nullopt;
  CompletedGame g;
  g.id = text(value, "id").value_or("");
  g.matchId = text(value, "matchId").value_or("");
  g.roundId = text(value, "roundId").value_or("");
  g.courtNumber = *court;
  g.gameType = *type;
  g.teamA = std::move(*teamA);
  g.teamB = std::move(*teamB);
  // A missing startedAt or completedAt takes the endedAt value.
  g.startedAt = number(value, "startedAt").value_or(*endedAt);
  g.endedAt = *endedAt;
  g.completedAt = number(value, "completedAt").value_or(*endedAt);
  return g;
}

std::optional<Pins> pinsFromJson(const Json& value) {
  // Both lists must be present as arrays; a bad entry in either rejects the pins.
  auto courts = integerList(value, "lockedCourtNumbers");
  auto players = textList(value, "lockedPlayerIds");
  if (!courts || !players) return std::nullopt;
  return Pins{std::move(*courts), std::move(*players)};
}

}  // namespace plumora::domain
