#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/enums.h"

namespace plumora::domain {

using Millis = std::int64_t;

// One person on today's roster.
struct Participant {
  std::string id;
  std::string name;
  Gender gender = Gender::Man;
  Grade grade = Grade::E;
  ParticipantStatus status = ParticipantStatus::Available;
  Millis joinedAt = 0;
  Millis availableSince = 0;
  int shuttleRequired = 0;
  int shuttleSubmitted = 0;
  ShuttleStatus shuttleStatus = ShuttleStatus::Pending;

  bool operator==(const Participant&) const = default;
};

// The copy of a participant that a game holds. In the live and stored board it is
// the whole participant as it stood when the game was made; a backup snapshot
// keeps only id, name, gender, grade, status, joinedAt and availableSince
// (see playerRefSummaryToJson).
using PlayerRef = Participant;

struct SavedPlayerProfile {
  std::string id;
  std::string name;
  Gender gender = Gender::Man;
  Grade grade = Grade::E;
  Millis savedAt = 0;
  Millis lastUsedAt = 0;

  bool operator==(const SavedPlayerProfile&) const = default;
};

inline constexpr int kMaxShuttles = 12;

struct ShuttleRule {
  int male = 3;
  int female = 2;

  int forGender(Gender gender) const { return gender == Gender::Man ? male : female; }
  bool operator==(const ShuttleRule&) const = default;
};

inline constexpr int kMaxCourts = 20;

struct CourtSettings {
  int count = 0;
  std::vector<int> numbers;
  ShuttleMode shuttleMode = ShuttleMode::Collect;
  Millis sessionStartedAt = 0;
  std::string sessionId;

  bool operator==(const CourtSettings&) const = default;
};

// One game: a court's current game or a waiting game.
struct CourtMatch {
  std::string id;
  std::string roundId;
  int courtNumber = 0;
  MatchStatus status = MatchStatus::Waiting;
  std::optional<GameType> gameType;
  std::vector<PlayerRef> teamA;
  std::vector<PlayerRef> teamB;
  std::optional<Millis> startedAt;
  std::optional<Millis> endedAt;
  std::optional<MatchOrigin> origin;
  std::optional<AdjustmentStatus> adjustmentStatus;
  std::optional<std::vector<std::string>> adjustmentPlayerNames;
  std::optional<bool> awaitingNextPromotion;
  std::optional<std::string> bypassForMatchId;

  bool isManual() const { return origin == MatchOrigin::Manual; }
  bool isNeeded() const { return adjustmentStatus == AdjustmentStatus::Needed; }
  bool operator==(const CourtMatch&) const = default;
};

// Court number -> that court's waiting games, index 0 next.
using CourtQueues = std::map<int, std::vector<CourtMatch>>;

struct MatchBoard {
  std::vector<int> courtNumbers;
  std::vector<CourtMatch> matches;
  CourtQueues queues;

  bool operator==(const MatchBoard&) const = default;
};

struct CompletedGame {
  std::string id;
  std::string matchId;
  std::string roundId;
  int courtNumber = 0;
  GameType gameType = GameType::Custom;
  std::vector<PlayerRef> teamA;
  std::vector<PlayerRef> teamB;
  Millis startedAt = 0;
  Millis endedAt = 0;
  Millis completedAt = 0;
  // Reserved: no screen sets a score, so both stay null.
  std::optional<int> scoreA;
  std::optional<int> scoreB;

  bool operator==(const CompletedGame&) const = default;
};

// What a partial rematch keeps in place.
struct Pins {
  std::vector<int> lockedCourtNumbers;
  std::vector<std::string> lockedPlayerIds;

  bool operator==(const Pins&) const = default;
};

// A court's phase, derived from its current game.
enum class CourtPhase { Wait, Ready, Playing, Done };

CourtPhase courtPhase(const CourtMatch& current);
// The same from the three fields it depends on.
CourtPhase courtPhase(MatchStatus status, std::optional<Millis> startedAt,
                      std::optional<Millis> endedAt);

// A free-court record for the given court.
CourtMatch freeCourt(std::string id, int courtNumber);

}  // namespace plumora::domain
