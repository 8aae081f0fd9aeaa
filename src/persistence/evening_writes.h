#pragma once

#include <string>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"
#include "persistence/stored_evening.h"
#include "persistence/working_store.h"

namespace plumora::persistence {

// The text a record is stored as: compact JSON with Korean texts as they are.
std::string storedText(const domain::Json& value);

// The write step of each stored record: its whole JSON text under its key. Each
// answers false when the working store refused the write.

bool writeRoster(WorkingStore& store, const std::vector<domain::Participant>& roster);

// Writes the roster as writeRoster does, reusing the JSON text of each participant
// that is the same as at its last write: a change of one participant then costs one
// participant's text, not the whole roster's.
class RosterWriter {
 public:
  bool write(WorkingStore& store, const std::vector<domain::Participant>& roster);

 private:
  std::vector<std::pair<domain::Participant, std::string>> written_;
};
bool writeShuttleRule(WorkingStore& store, const domain::ShuttleRule& rule);
// Only the setup save and continuing the previous evening write the settings.
bool writeCourtSettings(WorkingStore& store, const domain::CourtSettings& settings);
// The entries that could not be read go back where they stood among the games.
bool writeGameHistory(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
                      const std::vector<UnreadableHistoryEntry>& unreadable = {});
// An empty list removes the key.
bool writeSavedProfiles(WorkingStore& store,
                        const std::vector<domain::SavedPlayerProfile>& profiles);
// An empty list removes the key.
bool writeRaffleWinners(WorkingStore& store, const std::vector<std::string>& winners);
bool writeOperatorView(WorkingStore& store, OperatorView view);

// The stored board, for the board's persistence check; removed while the evening
// has no current games or no court settings.
bool writeStoredBoard(WorkingStore& store, const domain::MatchBoard& board);
void removeStoredBoard(WorkingStore& store);

// A new evening: the roster, the court settings, the board, the backup, the view
// and the board transaction go; history, profiles and the shuttle rule stay.
void removeEveningKeys(WorkingStore& store);

}  // namespace plumora::persistence
