/*
 * Turns the match board (court numbers, running games, per-court queues) into its stored JSON text
 * and writes it under the current-match key. It also builds board transaction records from such
 * texts. Each text() call keeps every game's text, keyed by game id, and a game equal to its copy
 * from the previous call reuses that text. The cache is rebuilt on each call, so only games from
 * the board written just before can be reused.
 */
#include "persistence/board_writer.h"

#include <algorithm>
#include <vector>

#include "domain/json_codec.h"
#include "domain/json_text.h"
#include "domain/stored_board.h"
#include "persistence/evening_writes.h"
#include "persistence/storage_keys.h"

namespace plumora::persistence {

bool BoardWriter::write(WorkingStore& store, const domain::MatchBoard& board) {
  return write(store, board.courtNumbers, board.matches, board.queues);
}

bool BoardWriter::write(WorkingStore& store, const std::vector<int>& courtNumbers,
                        const std::vector<domain::CourtMatch>& matches,
                        const domain::CourtQueues& queues) {
  return store.set(keys::kCurrentMatch, text(courtNumbers, matches, queues));
}

std::string BoardWriter::text(const domain::MatchBoard& board) {
  return text(board.courtNumbers, board.matches, board.queues);
}

// The members in the order the JSON writer puts them (names sorted as texts, so the
// queue of court 10 comes before that of court 2).
std::string BoardWriter::text(const std::vector<int>& courtNumbers,
                              const std::vector<domain::CourtMatch>& matches,
                              const domain::CourtQueues& queues) {
  // Court numbers go through the JSON writer, while games and queues are joined by hand so that
  // cached game texts can be spliced in as they are.
  std::string out = "{\"courtNumbers\":" + storedText(domain::Json(courtNumbers));
  const auto list = [&](const std::vector<domain::CourtMatch>& games) {
    out += '[';
    for (std::size_t i = 0; i < games.size(); ++i) {
      if (i > 0) out += ',';
      out += gameText(games[i]);
    }
    out += ']';
  };
  out += ",\"matches\":";
  list(matches);
  std::vector<std::pair<std::string, const std::vector<domain::CourtMatch>*>> named;
  // Queue keys become decimal strings and are sorted as strings, matching the writer's member
  // order: courts 2 and 10 give "10" before "2".
  for (const auto& [court, games] : queues) named.emplace_back(std::to_string(court), &games);
  std::sort(named.begin(), named.end());
  out += ",\"queues\":{";
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0) out += ',';
    out += storedText(domain::Json(named[i].first)) + ':';
    list(*named[i].second);
  }
  out += "}}";
  // Swapping in next_ only after the whole board is written drops the texts of games no longer on
  // the board, so the cache never holds more than one board's games.
  written_ = std::move(next_);
  next_.clear();
  return out;
}

const std::string& BoardWriter::gameText(const domain::CourtMatch& game) {
  const auto earlier = written_.find(game.id);
  // A cached text is reused only when the whole game compares equal to the cached copy, not just
  // its id; any changed field rebuilds the text.
  if (earlier != written_.end() && earlier->second.first == game) {
    // The cached entry is moved into next_, so it lasts into the next call only because this board
    // still holds the game.
    return next_.insert_or_assign(game.id, std::move(earlier->second)).first->second.second;
  }
  // The returned reference points into next_, whose elements keep their address on later inserts;
  // the caller appends it at once.
  auto text = storedText(domain::toJson(game));
  return next_.insert_or_assign(game.id, std::make_pair(game, std::move(text)))
      .first->second.second;
}

// The members in the order the JSON writer puts them: names sorted as texts.
std::string boardTransactionText(const std::string& operationId, domain::Millis createdAt,
                                 const std::string* beforeText, const std::string& afterText) {
  std::string out;
  // 4 stands for the "null" written when there is no before text, and 80 covers the fixed member
  // names and numbers.
  out.reserve(afterText.size() + (beforeText ? beforeText->size() : 4) + operationId.size() + 80);
  out += "{\"after\":";
  out += afterText;
  out += ",\"before\":";
  out += beforeText ? *beforeText : "null";
  out += ",\"createdAt\":" + std::to_string(createdAt) + ",\"operationId\":";
  domain::appendJsonString(operationId, out);
  // The version is taken from a default-constructed BoardTransaction, so the text follows whatever
  // version that record declares.
  out += ",\"version\":" + std::to_string(domain::BoardTransaction{}.version) + "}";
  return out;
}

}  // namespace plumora::persistence
