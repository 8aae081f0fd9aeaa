#include "persistence/evening_writes.h"

#include "domain/json_codec.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

using domain::Json;

namespace {

// Korean texts are stored as they are, not as escapes.
bool writeJson(WorkingStore& store, std::string_view key, const Json& value) {
  return store.set(key, value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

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

bool writeShuttleRule(WorkingStore& store, const domain::ShuttleRule& rule) {
  return writeJson(store, keys::kShuttleRule, domain::toJson(rule));
}

bool writeCourtSettings(WorkingStore& store, const domain::CourtSettings& settings) {
  return writeJson(store, keys::kCourts, domain::toJson(settings));
}

bool writeGameHistory(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
                      const std::vector<UnreadableHistoryEntry>& unreadable) {
  Json list = Json::array();
  auto kept = unreadable.begin();
  for (std::size_t i = 0; i < history.size(); ++i) {
    for (; kept != unreadable.end() && kept->readableBefore <= i; ++kept)
      list.push_back(kept->entry);
    list.push_back(domain::toJson(history[i]));
  }
  for (; kept != unreadable.end(); ++kept) list.push_back(kept->entry);
  return writeJson(store, keys::kGameHistory, list);
}

bool writeSavedProfiles(WorkingStore& store,
                        const std::vector<domain::SavedPlayerProfile>& profiles) {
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
  return writeJson(store, keys::kCurrentMatch, domain::toJson(board));
}

void removeStoredBoard(WorkingStore& store) { store.remove(keys::kCurrentMatch); }

void removeEveningKeys(WorkingStore& store) {
  for (const auto key : keys::kEveningKeys) store.remove(key);
}

}  // namespace plumora::persistence
