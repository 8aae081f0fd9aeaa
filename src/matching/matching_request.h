#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/enums.h"
#include "matching/pair_counts.h"

namespace plumora::matching {

inline constexpr int kDefaultAttemptsPerPattern = 300;

// One participant of the pool.
struct MatchingPlayer {
  std::string id;
  domain::Gender gender = domain::Gender::Man;
  domain::Grade grade = domain::Grade::E;
  std::int64_t opportunityCount = 0;  // games had or planned
  double priority = 0;                // lower plays sooner

  bool operator==(const MatchingPlayer&) const = default;
};

// The whole input of the search, a plain value that can be handed to a worker.
struct MatchingRequest {
  std::vector<MatchingPlayer> players;  // their order sets the order of random draws
  int courtCount = 0;
  // Games the new ones directly follow: no new four may share three of their players.
  std::vector<std::vector<std::string>> previousGroups;
  PairCountMap partnerCounts;
  PairCountMap opponentCounts;
  QuartetCounts quartetCounts;
  std::optional<int> attemptsPerPattern;

  bool operator==(const MatchingRequest&) const = default;
};

// One proposed game.
struct CourtSlot {
  domain::GameType gameType = domain::GameType::Mixed;
  std::vector<std::string> teamAIds;
  std::vector<std::string> teamBIds;

  bool operator==(const CourtSlot&) const = default;
};

// Exactly courtCount slots; filled slots come first.
struct MatchingResult {
  std::vector<std::optional<CourtSlot>> slots;

  bool operator==(const MatchingResult&) const = default;
};

}  // namespace plumora::matching
