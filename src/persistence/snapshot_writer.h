#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/records.h"
#include "persistence/backup_envelope.h"
#include "persistence/history_list_text.h"
#include "persistence/recycled_text.h"
#include "persistence/shared_text.h"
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

// Writes the JSON text of a snapshot and of the texts around it. It keeps the
// snapshot in three pieces: what comes before the completed games, the games, and
// what comes after. The games' piece only grows or shrinks at its end while the
// caller can tell how many leading games are unchanged, and the texts are written
// with each piece copied once into a recycled buffer: a backup after the 10 000th
// game costs a copy of the history's text, not a writing of it. `version` comes
// first, so a reader that only wants the head stops early.
class SnapshotWriter {
 public:
  SnapshotWriter();
  ~SnapshotWriter();

  // Brings the snapshot up to the evening. `historyUnchanged`: how many leading games
  // of the history are those of the last update; none when that is not known.
  void update(const SnapshotParts& parts, std::optional<std::size_t> historyUnchanged);

  // The snapshot's text.
  std::string text() const;
  // The envelope around the snapshot.
  SharedText envelope(const EnvelopeHead& head);
  // The body of a backup request with the snapshot.
  std::string publishBody(std::string_view sessionKey, std::string_view lastAction) const;

 private:
  static std::string completedGameText(const domain::CompletedGame& game);
  std::size_t size() const;
  void appendTo(std::string& out) const;

  // The texts of the players and games written last, reused while they are unchanged.
  struct PieceTexts;
  std::unique_ptr<PieceTexts> pieces_;
  std::string before_;
  HistoryListText history_{completedGameText};
  std::string after_;
  RecycledText buffers_;
};

}  // namespace plumora::persistence
