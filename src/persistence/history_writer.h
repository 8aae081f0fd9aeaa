#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/recycled_text.h"
#include "persistence/stored_evening.h"
#include "persistence/working_store.h"

namespace plumora::persistence {

// Writes the game history under its key as one JSON list, the entries that could not
// be read back where they stood. It keeps the text it wrote last: when the caller
// knows how many leading games are still the ones written then, it cuts the text
// there and adds the texts of the games after them, so ending a game (or undoing
// that) after 10 000 others costs one game's text, not 10 000.
class HistoryWriter {
 public:
  // `unchangedPrefix`: how many leading games of `history` are the games of the last
  // write; none when that is not known (the history was replaced whole).
  bool write(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
             const std::vector<UnreadableHistoryEntry>& unreadable,
             std::optional<std::size_t> unchangedPrefix);

 private:
  bool canReuse(std::optional<std::size_t> unchangedPrefix, std::size_t games,
                const std::vector<UnreadableHistoryEntry>& unreadable) const;
  void rewrite(const std::vector<domain::CompletedGame>& history,
               const std::vector<UnreadableHistoryEntry>& unreadable);
  void cutAfter(std::size_t games);
  void add(const std::string& entryText);
  void addGame(const domain::CompletedGame& game);

  // The list written last, without its closing bracket; empty before the first write.
  std::string text_;
  std::vector<std::size_t> gameEnds_;  // the text's length after each game
  RecycledText buffers_;
};

}  // namespace plumora::persistence
