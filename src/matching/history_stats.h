#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/records.h"
#include "matching/pair_counts.h"

namespace plumora::matching {

// A participant's counters from today's completed games.
struct HistoryStats {
  int games = 0;
  int rests = 0;
  int consecutive = 0;
  int consecutiveRests = 0;
  std::int64_t waitMinutes = 0;

  bool operator==(const HistoryStats&) const = default;
};

inline constexpr domain::Millis kDefaultTypicalGameMs = 900000;

// Games completed at or after the evening's start (every game without settings).
std::vector<domain::CompletedGame> todayGames(const std::vector<domain::CompletedGame>& history,
                                              const std::optional<domain::CourtSettings>& settings);

// Today's distinct round ids, each where its first-finished game sits.
std::vector<std::string> roundOrder(const std::vector<domain::CompletedGame>& history,
                                    const std::optional<domain::CourtSettings>& settings);

// The median duration of finished games of 3 to 60 minutes over all evenings (the
// upper middle for an even count); 15 minutes when there is none.
domain::Millis typicalGameMs(const std::vector<domain::CompletedGame>& history);

// What the statistics need from the game history, worked out once per change so
// that every participant can be asked about without another pass over it. A game
// that has just ended is added to it in place.
class HistoryIndex {
 public:
  HistoryIndex(const std::vector<domain::CompletedGame>& history,
               const std::optional<domain::CourtSettings>& settings);

  // Takes in a game added at the end of the history, so that the index is the one
  // built from the longer history. Answers false, and changes nothing, for a game it
  // cannot take in that way (one of an earlier evening, one completed before today's
  // latest, a round of an earlier evening): the index must then be built again.
  bool add(const domain::CompletedGame& game);

  // `onRoster` is the participant's roster entry, or null when the id is not on
  // today's roster.
  HistoryStats statsOf(const std::string& id, const domain::Participant* onRoster,
                       domain::Millis now) const;

  domain::Millis sessionStartedAt() const { return sessionStartedAt_; }
  domain::Millis typicalGameMs() const { return typicalGameMs_; }
  // Today's games, earliest completion first.
  const std::vector<Lineup>& todayByCompletion() const { return todayByCompletion_; }
  bool isTodayMatchId(const std::string& matchId) const { return todayMatchIds_.count(matchId); }

 private:
  void countToday(const domain::CompletedGame& game);

  domain::Millis sessionStartedAt_ = 0;
  domain::Millis typicalGameMs_ = kDefaultTypicalGameMs;
  std::vector<domain::Millis> durations_;   // the counted games' durations, ascending
  std::vector<domain::Millis> finishedAt_;  // by today's round order
  std::unordered_map<std::string, std::uint32_t> roundIndex_;  // today's round -> its place
  std::unordered_set<std::string> earlierRounds_;              // rounds of earlier evenings' games
  std::optional<domain::Millis> latestToday_;                  // the latest completion of today
  std::vector<domain::Millis> sortedFinishes_;
  // Each participant's rounds of today's round order, ascending.
  std::unordered_map<std::string, std::vector<std::uint32_t>> roundsOf_;
  std::vector<Lineup> todayByCompletion_;
  std::unordered_set<std::string> todayMatchIds_;
  std::unordered_map<std::string, int> gamesToday_;
  std::unordered_map<std::string, domain::Millis> lastCompletedToday_;
};

HistoryStats historyStats(const std::string& id, const std::vector<domain::Participant>& roster,
                          const std::vector<domain::CompletedGame>& history,
                          const std::optional<domain::CourtSettings>& settings, domain::Millis now);

// The roster entry with this id, or null.
const domain::Participant* findParticipant(const std::vector<domain::Participant>& roster,
                                           const std::string& id);

}  // namespace plumora::matching
