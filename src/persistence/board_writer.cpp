#include "persistence/board_writer.h"

#include <algorithm>
#include <vector>

#include "domain/json_codec.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

bool BoardWriter::write(WorkingStore& store, const domain::MatchBoard& board) {
  return store.set(keys::kCurrentMatch, text(board));
}

// The members in the order the JSON writer puts them (names sorted as texts, so the
// queue of court 10 comes before that of court 2).
std::string BoardWriter::text(const domain::MatchBoard& board) {
  std::string out = "{\"courtNumbers\":" + storedText(domain::Json(board.courtNumbers));
  const auto list = [&](const std::vector<domain::CourtMatch>& games) {
    out += '[';
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (i > 0) out += ',';
      out += gameText(games[i]);
    }
    out += ']';
  };
  out += ",\"matches\":";
  list(board.matches);
  std::vector<std::pair<std::string, const std::vector<domain::CourtMatch>*>> queues;
  for (const auto& [court, games] : board.queues)
    queues.emplace_back(std::to_string(court), &games);
  std::sort(queues.begin(), queues.end());
  out += ",\"queues\":{";
  for (std::size_t i = 0; i < queues.size(); ++i) {
    if (i > 0) out += ',';
    out += storedText(domain::Json(queues[i].first)) + ':';
    list(*queues[i].second);
  }
  out += "}}";
  written_ = std::move(next_);
  next_.clear();
  return out;
}

const std::string& BoardWriter::gameText(const domain::CourtMatch& game) {
  const auto earlier = written_.find(game.id);
  if (earlier != written_.end() && earlier->second.first == game) {
    return next_.insert_or_assign(game.id, std::move(earlier->second)).first->second.second;
  }
  auto text = storedText(domain::toJson(game));
  return next_.insert_or_assign(game.id, std::make_pair(game, std::move(text)))
      .first->second.second;
}

}  // namespace plumora::persistence
