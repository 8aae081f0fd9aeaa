#include "persistence/history_list_text.h"

#include <algorithm>

#include "persistence/evening_writes.h"

namespace plumora::persistence {

void HistoryListText::update(const std::vector<domain::CompletedGame>& history,
                             const std::vector<UnreadableHistoryEntry>& unreadable,
                             std::optional<std::size_t> unchangedPrefix) {
  if (canReuse(unchangedPrefix, history.size(), unreadable)) {
    cutAfter(*unchangedPrefix);
    for (std::size_t i = *unchangedPrefix; i < history.size(); ++i) addGame(history[i]);
  } else {
    rewrite(history, unreadable);
  }
}

// Entries that could not be read sit between games; the text is reused only where
// they all stay where a whole write would put them: none, or (for games only added)
// every one of them before the first new game.
bool HistoryListText::canReuse(std::optional<std::size_t> unchangedPrefix, std::size_t games,
                               const std::vector<UnreadableHistoryEntry>& unreadable) const {
  if (text_.empty() || !unchangedPrefix || *unchangedPrefix > gameEnds_.size() ||
      *unchangedPrefix > games) {
    return false;
  }
  if (unreadable.empty()) return true;
  return *unchangedPrefix == gameEnds_.size() &&
         std::all_of(unreadable.begin(), unreadable.end(),
                     [&](const auto& entry) { return entry.readableBefore <= gameEnds_.size(); });
}

void HistoryListText::rewrite(const std::vector<domain::CompletedGame>& history,
                              const std::vector<UnreadableHistoryEntry>& unreadable) {
  text_ = "[";
  gameEnds_.clear();
  auto kept = unreadable.begin();
  for (std::size_t i = 0; i < history.size(); ++i) {
    for (; kept != unreadable.end() && kept->readableBefore <= i; ++kept) {
      add(storedText(kept->entry));
    }
    addGame(history[i]);
  }
  for (; kept != unreadable.end(); ++kept) add(storedText(kept->entry));
}

void HistoryListText::cutAfter(std::size_t games) {
  if (games == gameEnds_.size()) return;
  text_.resize(games == 0 ? 1 : gameEnds_[games - 1]);
  gameEnds_.resize(games);
}

void HistoryListText::add(const std::string& entryText) {
  if (text_.size() > 1) text_ += ',';
  text_ += entryText;
}

void HistoryListText::addGame(const domain::CompletedGame& game) {
  add(gameText_(game));
  gameEnds_.push_back(text_.size());
}

}  // namespace plumora::persistence
