#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/history_list_text.h"
#include "persistence/recycled_text.h"
#include "persistence/stored_evening.h"
#include "persistence/working_store.h"

namespace plumora::persistence {

// Writes the game history under its key as one JSON list, the entries that could not
// be read back where they stood. Ending a game after 10 000 others costs one game's
// text (see HistoryListText).
class HistoryWriter {
 public:
  // `unchangedPrefix`: how many leading games of `history` are the games of the last
  // write; none when that is not known (the history was replaced whole).
  bool write(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
             const std::vector<UnreadableHistoryEntry>& unreadable,
             std::optional<std::size_t> unchangedPrefix);

 private:
  HistoryListText list_{storedGameText};
  RecycledText buffers_;

  static std::string storedGameText(const domain::CompletedGame& game);
};

}  // namespace plumora::persistence
