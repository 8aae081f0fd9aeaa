/*
 * Builds records for the matching tests: completed games, pooled players and requests. It also
 * supplies two platform::Random sources: ScriptedRandom replays a fixed list, and CountingRandom
 * counts the reads of a seeded Mulberry32.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/records.h"
#include "matching/matching_request.h"
#include "platform/random.h"
#include "support/players.h"

// Builders and random sources for the matching tests.
namespace plumora::testing {

inline constexpr domain::Millis kMinute = 60000;

inline domain::CompletedGame completed(std::string roundId, domain::Millis completedAt,
                                       std::vector<domain::Participant> teamA,
                                       std::vector<domain::Participant> teamB,
                                       domain::Millis durationMs = 10 * kMinute) {
  // Both ids are built from roundId before it is moved into the record. The game is always a men's
  // game that ended and completed at completedAt and started durationMs earlier, 600000 ms by
  // default.
  domain::CompletedGame g;
  g.id = "history-" + roundId + "-" + std::to_string(completedAt);
  g.matchId = "match-" + roundId + "-" + std::to_string(completedAt);
  g.roundId = std::move(roundId);
  g.gameType = domain::GameType::Mens;
  g.teamA = std::move(teamA);
  g.teamB = std::move(teamB);
  g.endedAt = completedAt;
  g.completedAt = completedAt;
  g.startedAt = completedAt - durationMs;
  return g;
}

inline matching::MatchingPlayer pooled(std::string id, domain::Gender gender,
                                       domain::Grade grade = domain::Grade::C, double priority = 0,
                                       std::int64_t opportunityCount = 0) {
  // The member order is id, gender, grade, opportunityCount, priority, so priority and
  // opportunityCount swap places relative to the parameters.
  return matching::MatchingPlayer{std::move(id), gender, grade, opportunityCount, priority};
}

// `men` men m1.. and `women` women w1.., all grade C and priority 0.
inline std::vector<matching::MatchingPlayer> pool(int men, int women) {
  std::vector<matching::MatchingPlayer> players;
  for (int i = 1; i <= men; ++i)
    players.push_back(pooled("m" + std::to_string(i), domain::Gender::Man));
  for (int i = 1; i <= women; ++i) {
    players.push_back(pooled("w" + std::to_string(i), domain::Gender::Woman));
  }
  return players;
}

inline matching::MatchingRequest requestOf(std::vector<matching::MatchingPlayer> players,
                                           int courts) {
  matching::MatchingRequest request;
  request.players = std::move(players);
  request.courtCount = courts;
  return request;
}

// Returns the given values in turn and fails the test when they run out.
class ScriptedRandom final : public platform::Random {
 public:
  explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
  double next() override {
    // Reading past the script raises an error that fails the test, instead of supplying a made-up
    // value.
    if (used_ == values_.size()) throw std::logic_error("more draws than scripted");
    return values_[used_++];
  }
  std::size_t used() const { return used_; }

 private:
  std::vector<double> values_;
  std::size_t used_ = 0;
};

// A seeded source that counts its draws.
class CountingRandom final : public platform::Random {
 public:
  explicit CountingRandom(std::uint32_t seed) : inner_(seed) {}
  double next() override {
    // Counts before delegating, so the values are exactly those of a Mulberry32 with the same
    // seed.
    ++draws_;
    return inner_.next();
  }
  std::size_t draws() const { return draws_; }

 private:
  platform::Mulberry32 inner_;
  std::size_t draws_ = 0;
};

}  // namespace plumora::testing
