#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/json_codec.h"
#include "domain/records.h"
#include "persistence/stored_evening.h"
#include "platform/random.h"

namespace plumora::persistence {

inline constexpr int kSnapshotVersion = 1;
// What an automatic backup says caused it.
inline constexpr std::string_view kAutoBackupAction = "운영 상태 자동 저장";

// The whole operation state at one moment, as a backup holds it. Player copies are
// short (id, name, gender, grade, status, joinedAt, availableSince: no shuttle
// fields), completed games carry no scores. Saved profiles, shuttle submissions, the
// raffle winners and the shuttle rule are not part of it.
struct OperationsSnapshot {
  int version = kSnapshotVersion;
  domain::Millis savedAt = 0;
  std::vector<domain::Participant> players;
  std::optional<domain::CourtSettings> courtSettings;
  // The snapshot's settings carried a non-empty sessionId of their own.
  bool settingsHadSessionId = false;
  std::optional<std::vector<domain::CourtMatch>> matches;
  domain::CourtQueues courtQueues;
  std::vector<domain::CompletedGame> completedGames;
  // History entries the program cannot read travel in the snapshot as they are, at
  // their places, so that a backup and its restore keep them.
  std::vector<UnreadableHistoryEntry> unreadableHistory;
  std::vector<int> lockedCourtNumbers;
  std::vector<std::string> lockedPlayerIds;
  // False when the settings or a current game are there but cannot be read: such a
  // snapshot cannot stand as a board.
  bool boardReadable = true;
};

// Groups the backups of one evening: the local date of `sessionStartedAt`, then two
// hyphens and the slug of the sessionId when it is not empty. The slug is the
// sessionId in lower case with every character other than a-z, 0-9 and "-" written
// as "-", cut to 80 characters.
std::string backupSessionKey(const domain::CourtSettings& settings);

// The short forms a snapshot keeps of a game and of a completed game.
domain::Json snapshotGameJson(const domain::CourtMatch& game);
domain::Json snapshotCompletedGameJson(const domain::CompletedGame& game);

// Reads a snapshot of any version as far as it can, with the repair rules of the
// stored evening: participants repaired field by field (names trimmed, unknown
// statuses made `available`), unreadable waiting games skipped. None when `state` is
// not an object with an integer `version`.
std::optional<OperationsSnapshot> snapshotFromJson(const domain::Json& state, domain::Millis now,
                                                   platform::Random& random);

// What the restore dialog counts in a snapshot.
struct SnapshotFigures {
  std::size_t players = 0;
  // Current games that hold a game (`playing`) and have not ended.
  std::size_t liveGames = 0;
  std::size_t waitingGames = 0;
  std::size_t completedGames = 0;

  bool operator==(const SnapshotFigures&) const = default;
};
SnapshotFigures figuresOf(const OperationsSnapshot& snapshot);

}  // namespace plumora::persistence
