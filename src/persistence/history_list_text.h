#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/records.h"
#include "persistence/stored_evening.h"

namespace plumora::persistence {

// The text of the game history as one JSON list, each game in the form `gameText`
// gives, the entries that could not be read back where they stood. It keeps the text
// it made last: when the caller knows how many leading games are still the ones of
// that text, it cuts the text there and adds the texts of the games after them, so
// ending a game (or undoing that) after 10 000 others costs one game's text.
class HistoryListText {
 public:
  using GameText = std::string (*)(const domain::CompletedGame& game);

  explicit HistoryListText(GameText gameText) : gameText_(gameText) {}

  // `unchangedPrefix`: how many leading games of `history` are the games of the last
  // update; none when that is not known (the history was replaced whole).
  void update(const std::vector<domain::CompletedGame>& history,
              const std::vector<UnreadableHistoryEntry>& unreadable,
              std::optional<std::size_t> unchangedPrefix);
  // The list, without its closing bracket.
  const std::string& open() const { return text_; }

 private:
  bool canReuse(std::optional<std::size_t> unchangedPrefix, std::size_t games,
                const std::vector<UnreadableHistoryEntry>& unreadable) const;
  void rewrite(const std::vector<domain::CompletedGame>& history,
               const std::vector<UnreadableHistoryEntry>& unreadable);
  void cutAfter(std::size_t games);
  void add(const std::string& entryText);
  void addGame(const domain::CompletedGame& game);

  GameText gameText_;
  // Empty before the first update.
  std::string text_;
  std::vector<std::size_t> gameEnds_;  // the text's length after each game
};

}  // namespace plumora::persistence
