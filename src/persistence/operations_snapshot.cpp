/*
 * Reads and writes the backup form of the operation state. snapshotFromJson reads each part of a
 * stored state on its own, so an unreadable part leaves its field empty, or marks boardReadable
 * false when it is the settings or a current game, while the other parts still load. The JSON
 * helpers write games and completed games with short player lists, backupSessionKey names an
 * evening's backups, and figuresOf counts what a restore would bring back.
 */
#include "persistence/operations_snapshot.h"

#include "domain/json_fields.h"
#include "domain/repair.h"
#include "domain/text.h"
#include "domain/time_format.h"

namespace plumora::persistence {

using domain::Json;
using namespace domain::fields;

namespace {

constexpr std::size_t kSlugLength = 80;

// Works on code points, so a character outside ASCII becomes a single "-" however many bytes it
// has; for example "Court Night!" gives "court-night-".
std::string sessionSlug(std::string_view sessionId) {
  std::string slug;
  std::size_t characters = 0;
  for (const char32_t c : domain::codePoints(domain::lowerCased(sessionId))) {
    // The cut counts code points before replacement, and each yields one byte, so the slug never
    // exceeds 80 bytes.
    if (characters == kSlugLength) break;
    const bool kept = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-';
    slug += kept ? static_cast<char>(c) : '-';
    ++characters;
  }
  return slug;
}

Json snapshotTeamJson(const std::vector<domain::PlayerRef>& team) {
  Json list = Json::array();
  for (const auto& player : team) list.push_back(domain::playerRefSummaryToJson(player));
  return list;
}

}  // namespace

std::string backupSessionKey(const domain::CourtSettings& settings) {
  std::string key = domain::localDateText(settings.sessionStartedAt);
  const std::string slug = sessionSlug(settings.sessionId);
  // An empty sessionId leaves the key as the date alone, with no trailing hyphens.
  if (!slug.empty()) key += "--" + slug;
  return key;
}

Json snapshotGameJson(const domain::CourtMatch& game) {
  Json json = domain::toJson(game);
  // The full team lists from toJson are replaced by the short player summaries.
  json["teamA"] = snapshotTeamJson(game.teamA);
  json["teamB"] = snapshotTeamJson(game.teamB);
  return json;
}

Json snapshotCompletedGameJson(const domain::CompletedGame& game) {
  return Json{{"id", game.id},
              {"matchId", game.matchId},
              {"roundId", game.roundId},
              {"courtNumber", game.courtNumber},
              {"gameType", domain::storedForm(game.gameType)},
              {"teamA", snapshotTeamJson(game.teamA)},
              {"teamB", snapshotTeamJson(game.teamB)},
              {"startedAt", game.startedAt},
              {"endedAt", game.endedAt},
              {"completedAt", game.completedAt}};
}

namespace {

bool absentOrNullMember(const Json* value) { return !value || value->is_null(); }

void readSnapshotPlayers(const Json& state, domain::Millis now, OperationsSnapshot& snapshot) {
  // The shuttle fields are not part of a snapshot; a restore sets them anew.
  if (const Json* players = member(state, "players")) {
    snapshot.players = domain::readRoster(*players, domain::ShuttleRule{}, now);
  }
}

void readSnapshotSettings(const Json& state, domain::Millis now, platform::Random& random,
                          OperationsSnapshot& snapshot) {
  const Json* settings = member(state, "courtSettings");
  // Absent or null settings leave courtSettings empty without touching boardReadable; only present
  // but unreadable settings mark the board unreadable.
  if (absentOrNullMember(settings)) return;
  snapshot.courtSettings = domain::readCourtSettings(*settings, now, random);
  if (!snapshot.courtSettings) {
    snapshot.boardReadable = false;
    return;
  }
  const auto ownId = text(*settings, "sessionId");
  // Read from the raw JSON rather than from the repaired settings.
  snapshot.settingsHadSessionId = ownId && !ownId->empty();
}

void readSnapshotCurrentGames(const Json& state, OperationsSnapshot& snapshot) {
  const Json* matches = member(state, "matches");
  if (absentOrNullMember(matches)) return;
  if (!matches->is_array()) {
    snapshot.boardReadable = false;
    return;
  }
  std::vector<domain::CourtMatch> games;
  for (const auto& entry : *matches) {
    auto game = domain::courtMatchFromJson(entry);
    // One unreadable game discards the whole list: matches stays empty and the board is marked
    // unreadable.
    if (!game) {
      snapshot.boardReadable = false;
      return;
    }
    games.push_back(std::move(*game));
  }
  snapshot.matches = std::move(games);
}

void readSnapshotHistory(const Json& state, OperationsSnapshot& snapshot) {
  const Json* games = member(state, "completedGames");
  // A missing or non-array history is ignored and does not affect boardReadable.
  if (!games || !games->is_array()) return;
  for (const auto& entry : *games) {
    if (auto game = domain::completedGameFromJson(entry)) {
      snapshot.completedGames.push_back(std::move(*game));
    } else {
      // The index is the count of readable games before the entry, so entries good, bad, good
      // record the bad one at index 1.
      snapshot.unreadableHistory.push_back({snapshot.completedGames.size(), entry});
    }
  }
}

// Pin lists that cannot be read are left empty: pins only steer the next partial
// rematch.
void readSnapshotPins(const Json& state, OperationsSnapshot& snapshot) {
  const Json* courts = member(state, "lockedCourtNumbers");
  const Json* players = member(state, "lockedPlayerIds");
  // A missing pin list is read as an empty array, so one list can load without the other.
  const auto pins =
      domain::pinsFromJson(Json{{"lockedCourtNumbers", courts ? *courts : Json::array()},
                                {"lockedPlayerIds", players ? *players : Json::array()}});
  if (!pins) return;
  snapshot.lockedCourtNumbers = pins->lockedCourtNumbers;
  snapshot.lockedPlayerIds = pins->lockedPlayerIds;
}

}  // namespace

std::optional<OperationsSnapshot> snapshotFromJson(const Json& state, domain::Millis now,
                                                   platform::Random& random) {
  const auto version = integer(state, "version");
  // Beyond this check nothing fails the read: savedAt defaults to 0, unreadable queues become
  // empty, and each part is read on its own.
  if (!state.is_object() || !version) return std::nullopt;
  OperationsSnapshot snapshot;
  snapshot.version = static_cast<int>(*version);
  snapshot.savedAt = number(state, "savedAt").value_or(0);
  readSnapshotPlayers(state, now, snapshot);
  readSnapshotSettings(state, now, random, snapshot);
  readSnapshotCurrentGames(state, snapshot);
  if (const Json* queues = member(state, "courtQueues")) {
    snapshot.courtQueues = domain::courtQueuesFromJson(*queues).value_or(domain::CourtQueues{});
  }
  readSnapshotHistory(state, snapshot);
  readSnapshotPins(state, snapshot);
  return snapshot;
}

SnapshotFigures figuresOf(const OperationsSnapshot& snapshot) {
  SnapshotFigures figures;
  figures.players = snapshot.players.size();
  if (snapshot.matches) {
    for (const auto& game : *snapshot.matches) {
      // A playing game that already has an end time is not counted as live.
      if (game.status == domain::MatchStatus::Playing && !game.endedAt) ++figures.liveGames;
    }
  }
  // Waiting games are the queue lengths summed over every court.
  for (const auto& [court, queue] : snapshot.courtQueues) figures.waitingGames += queue.size();
  figures.completedGames = snapshot.completedGames.size();
  return figures;
}

}  // namespace plumora::persistence
