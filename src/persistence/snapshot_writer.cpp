#include "persistence/snapshot_writer.h"

#include "domain/json_codec.h"
#include "domain/json_text.h"
#include "persistence/operations_snapshot.h"

namespace plumora::persistence {

using domain::Json;

std::string SnapshotWriter::completedGameText(const domain::CompletedGame& game) {
  return domain::writeJsonText(snapshotCompletedGameJson(game));
}

namespace {

Json playersJson(const std::vector<domain::Participant>& players) {
  Json list = Json::array();
  for (const auto& player : players) list.push_back(domain::playerRefSummaryToJson(player));
  return list;
}

Json gamesJson(const std::vector<domain::CourtMatch>& games) {
  Json list = Json::array();
  for (const auto& game : games) list.push_back(snapshotGameJson(game));
  return list;
}

Json queuesJson(const domain::CourtQueues& queues) {
  Json map = Json::object();
  for (const auto& [court, queue] : queues) map[std::to_string(court)] = gamesJson(queue);
  return map;
}

}  // namespace

std::string SnapshotWriter::write(const SnapshotParts& parts,
                                  std::optional<std::size_t> historyUnchanged) {
  history_.update(parts.completedGames, parts.unreadableHistory, historyUnchanged);
  const Json head{
      {"version", kSnapshotVersion},
      {"savedAt", parts.savedAt},
      {"players", playersJson(parts.players)},
      {"courtSettings", parts.courtSettings ? domain::toJson(*parts.courtSettings) : Json(nullptr)},
      {"matches", parts.matches ? gamesJson(*parts.matches) : Json(nullptr)},
      {"courtQueues", queuesJson(parts.courtQueues)}};
  const Json tail{{"lockedCourtNumbers", parts.lockedCourtNumbers},
                  {"lockedPlayerIds", parts.lockedPlayerIds}};
  std::string headText = domain::writeJsonText(head);
  const std::string tailText = domain::writeJsonText(tail);
  const std::string& games = history_.open();
  std::string out;
  out.reserve(headText.size() + games.size() + tailText.size() + 32);
  // Both objects are written whole and joined: the head without its closing brace,
  // the games, then the tail's members without its opening brace.
  headText.pop_back();
  out += headText;
  out += ",\"completedGames\":";
  out += games;
  out += ']';
  out += ',';
  out.append(tailText, 1, std::string::npos);
  return out;
}

}  // namespace plumora::persistence
