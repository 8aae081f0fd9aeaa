/*
 * Keeps the history's list text between writes and stores it, closed with ']', under the game
 * history key.
 */
#include "persistence/history_writer.h"

#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

std::string HistoryWriter::storedGameText(const domain::CompletedGame& game) {
  return storedText(domain::toJson(game));
}

bool HistoryWriter::write(WorkingStore& store, const std::vector<domain::CompletedGame>& history,
                          const std::vector<UnreadableHistoryEntry>& unreadable,
                          std::optional<std::size_t> unchangedPrefix) {
  list_.update(history, unreadable, unchangedPrefix);
  const std::string& text = list_.open();
  // The closed text is a copy, so list_ keeps its open text for the next write to extend; buffers_
  // supplies and shares the buffer.
  std::string out = buffers_.take();
  out.reserve(text.size() + 1);
  out.append(text).push_back(']');
  return store.set(keys::kGameHistory, buffers_.share(std::move(out)));
}

}  // namespace plumora::persistence
