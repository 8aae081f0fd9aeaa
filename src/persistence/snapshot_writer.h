#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/history_list_text.h"
#include "persistence/stored_evening.h"

namespace plumora::persistence {

// The parts of the evening an `OperationsSnapshot` is made of.
struct SnapshotParts {
  domain::Millis savedAt = 0;
  const std::vector<domain::Participant>& players;
  const std::optional<domain::CourtSettings>& courtSettings;
  const std::optional<std::vector<domain::CourtMatch>>& matches;
  const domain::CourtQueues& courtQueues;
  const std::vector<domain::CompletedGame>& completedGames;
  const std::vector<UnreadableHistoryEntry>& unreadableHistory;
  const std::vector<int>& lockedCourtNumbers;
  const std::vector<std::string>& lockedPlayerIds;
};

// Writes the JSON text of a snapshot. The game history's part is kept from one write
// to the next and only grows or shrinks at its end while the caller can tell how many
// leading games are unchanged, so a backup after the 10 000th game stays cheap.
class SnapshotWriter {
 public:
  // `historyUnchanged`: how many leading games of the history are those of the last
  // write; none when that is not known.
  std::string write(const SnapshotParts& parts, std::optional<std::size_t> historyUnchanged);

 private:
  static std::string completedGameText(const domain::CompletedGame& game);

  HistoryListText history_{completedGameText};
};

}  // namespace plumora::persistence
