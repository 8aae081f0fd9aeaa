#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/records.h"
#include "persistence/working_store.h"

namespace plumora::persistence {

// Writes the stored board as writeStoredBoard does, reusing the text of every game
// that is the same as at its last write: a start or an end on one court then costs
// one game's text, not every waiting game's four participant copies again.
class BoardWriter {
 public:
  bool write(WorkingStore& store, const domain::MatchBoard& board);
  // The same from the board's parts, for a caller that holds them apart.
  bool write(WorkingStore& store, const std::vector<int>& courtNumbers,
             const std::vector<domain::CourtMatch>& matches, const domain::CourtQueues& queues);
  // The text the board is stored as.
  std::string text(const domain::MatchBoard& board);
  std::string text(const std::vector<int>& courtNumbers,
                   const std::vector<domain::CourtMatch>& matches,
                   const domain::CourtQueues& queues);

 private:
  const std::string& gameText(const domain::CourtMatch& game);

  std::unordered_map<std::string, std::pair<domain::CourtMatch, std::string>> written_;
  std::unordered_map<std::string, std::pair<domain::CourtMatch, std::string>> next_;
};

// The board transaction record (version 1) as the JSON writer writes it, from the
// texts its boards are stored as; no `before` text when the evening had no board.
std::string boardTransactionText(const std::string& operationId, domain::Millis createdAt,
                                 const std::string* beforeText, const std::string& afterText);

}  // namespace plumora::persistence
