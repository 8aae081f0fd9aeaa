#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"

namespace plumora::domain {

enum class BoardIssueKind {
  DuplicateMatchId,
  DuplicatePlayerInMatch,
  DuplicateCurrentCourt,
  QueueCourtMismatch,
  DuplicateCurrentPlayer,
  DuplicateDirectReservation,
};

// "duplicate-match-id" ...
std::string_view storedForm(BoardIssueKind kind);

// One broken board rule with the fields its kind carries.
struct BoardIssue {
  BoardIssueKind kind = BoardIssueKind::DuplicateMatchId;
  std::optional<std::string> matchId;
  std::optional<std::string> playerId;
  std::optional<int> courtNumber;
  std::optional<int> expectedCourtNumber;
  std::optional<int> actualCourtNumber;
  std::vector<int> courtNumbers;  // ascending

  bool operator==(const BoardIssue&) const = default;
};

struct BoardValidation {
  bool valid = true;
  std::vector<BoardIssue> issues;  // in detection order
};

// Current games may be absent (no board yet); queues are checked either way.
BoardValidation validateBoard(const std::vector<CourtMatch>* currentGames,
                              const CourtQueues& queues);
inline BoardValidation validateBoard(const std::optional<std::vector<CourtMatch>>& currentGames,
                                     const CourtQueues& queues) {
  return validateBoard(currentGames ? &*currentGames : nullptr, queues);
}

std::string issueMessage(const BoardIssue& issue);

// Equal exactly when game ids, court numbers, times and player ids in slot order of
// the current games (by court) and of the queues (by court, in order) are equal.
std::string boardRevision(const std::optional<std::vector<CourtMatch>>& currentGames,
                          const CourtQueues& queues);

}  // namespace plumora::domain
