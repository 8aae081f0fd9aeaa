/*
 * Encodes each stored record of an evening as compact JSON text and hands it to the working store
 * under its key. The history and the board go through their own writers. The roster writer keeps
 * the text of its last write, so participants that did not change are not encoded again. Each
 * write answers what store.set answers. The two optional lists remove their key instead of storing
 * an empty list.
 */
#include "persistence/evening_writes.h"

#include <unordered_map>

#include "domain/json_codec.h"
#include "domain/json_text.h"
#include "persistence/board_writer.h"
#include "persistence/history_writer.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

using domain::Json;

// Korean texts are stored as they are, not as escapes.
std::string storedText(const Json& value) { return domain::writeJsonText(value); }

namespace {

bool writeJson(WorkingStore& store, std::string_view key, const Json& value) {
  return store.set(key, storedText(value));
}

// Encodes each record in order with domain::toJson; an empty vector gives an empty JSON array.
template <typename Record>
Json listJson(const std::vector<Record>& records) {
  Json list = Json::array();
  for (const auto& record : records) list.push_back(domain::toJson(record));
  return list;
}

}  // namespace

bool writeRoster(WorkingStore& store, const std::vector<domain::Participant>& roster) {
  return writeJson(store, keys::kPlayers, listJson(roster));
}

// Builds the list text by hand, as '[' then the pieces joined by commas then ']', instead of
// encoding a Json array, so that a piece kept from written_ is pasted in as it is.
bool RosterWriter::write(WorkingStore& store, const std::vector<domain::Participant>& roster) {
  std::unordered_map<std::string_view, std::size_t> byId;
  // Looks for a reusable piece at the same position first, which covers a roster where nobody
  // moved, then by id, which covers a participant who moved. A hit needs the whole participant to
  // be equal, not only the id.
  const auto earlierText = [&](std::size_t i) -> const std::string* {
    const auto& participant = roster[i];
    if (i < written_.size() && written_[i].first == participant) return &written_[i].second;
    // The id index is built at most once per write, and only when a position check misses. Its
    // keys are views into written_, which is replaced only after the loop; with duplicate ids,
    // emplace keeps the first.
    if (byId.empty()) {
      for (std::size_t k = 0; k < written_.size(); ++k) byId.emplace(written_[k].first.id, k);
    }
    const auto found = byId.find(participant.id);
    if (found == byId.end() || !(written_[found->second].first == participant)) return nullptr;
    return &written_[found->second].second;
  };
  std::vector<std::pair<domain::Participant, std::string>> next;
  next.reserve(roster.size());
  std::string text = "[";
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const std::string* earlier = earlierText(i);
    std::string piece = earlier ? *earlier : storedText(domain::toJson(roster[i]));
    if (i > 0) text += ',';
    text += piece;
    // next holds the piece for each roster position for the following write to reuse; written_ is
    // replaced even when store.set then fails.
    next.emplace_back(roster[i], std::move(piece));
  }
  text += ']';
  written_ = std::move(next);
  return store.set(keys::kPlayers, std::move(text));
}

bool writeShuttleRule(WorkingStore& store, const domain::ShuttleRule& rule) {
  return writeJson(store, keys::kShuttleRule, domain::toJson(rule));
}

bool writeCourtSettings(WorkingStore& store, const domain::CourtSettings& settings) {
  return writeJson(store, keys::kCourts, domain::toJson(settings));
}

bool writeGameHistory(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
                      const std::vector<UnreadableHistoryEntry>& unreadable) {
  // A fresh HistoryWriter with no unchanged prefix rebuilds the whole list text; only a writer
  // kept between writes can reuse it.
  return HistoryWriter().write(store, history, unreadable, std::nullopt);
}

bool writeSavedProfiles(WorkingStore& store,
                        const std::vector<domain::SavedPlayerProfile>& profiles) {
  // Removal is reported as success, since remove gives no result to pass on.
  if (profiles.empty()) {
    store.remove(keys::kSavedProfiles);
    return true;
  }
  return writeJson(store, keys::kSavedProfiles, listJson(profiles));
}

bool writeRaffleWinners(WorkingStore& store, const std::vector<std::string>& winners) {
  if (winners.empty()) {
    store.remove(keys::kRaffleWinners);
    return true;
  }
  return writeJson(store, keys::kRaffleWinners, Json(winners));
}

bool writeOperatorView(WorkingStore& store, OperatorView view) {
  return store.set(keys::kAdminView, storedForm(view));
}

bool writeStoredBoard(WorkingStore& store, const domain::MatchBoard& board) {
  return BoardWriter().write(store, board);
}

void removeStoredBoard(WorkingStore& store) { store.remove(keys::kCurrentMatch); }

void removeEveningKeys(WorkingStore& store) {
  for (const auto key : keys::kEveningKeys) store.remove(key);
}

}  // namespace plumora::persistence
