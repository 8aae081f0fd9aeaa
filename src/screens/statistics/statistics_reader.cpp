/*
 * Keeps the statistics room's parsed records in step with the working store. Each of the three
 * stored texts is reparsed only when it differs from the copy the reader kept. On a change, read
 * rebuilds just the part of StatisticsRecords that depends on that text. The completed counts are
 * recounted only together with the history.
 */
#include "screens/statistics/statistics_reader.h"

#include "domain/json_codec.h"
#include "domain/repair.h"
#include "persistence/storage_keys.h"

namespace plumora::screens {
namespace {

namespace keys = persistence::keys;
using persistence::SharedText;

// True when the key's text is not the one read last time (a missing key reads as none).
bool textChanged(const persistence::WorkingStore& store, std::string_view key,
                 std::optional<SharedText>& last) {
  auto text = store.get(key);
  // Comparing with the kept copy lets an unchanged record skip parsing; a key that stays missing
  // equals the last none and skips too.
  if (text == last) return false;
  last = std::move(text);
  return true;
}

void readStatisticsBoard(const std::optional<SharedText>& text, StatisticsRecords& records) {
  // Both parts are cleared first, so missing or unreadable text leaves an empty board rather than
  // the previous one.
  records.currentGames.clear();
  records.queues.clear();
  const auto json = text ? domain::parseJson(text->str()) : std::nullopt;
  auto board = json ? domain::matchBoardFromJson(*json) : std::nullopt;
  if (!board) return;
  records.currentGames = std::move(board->matches);
  records.queues = std::move(board->queues);
}

// Entries this program cannot read are left out, as the fairness figures leave them.
void readStatisticsHistory(const std::optional<SharedText>& text, StatisticsRecords& records) {
  records.history.clear();
  const auto json = text ? domain::parseJson(text->str()) : std::nullopt;
  // Text that is not a JSON array counts as no history.
  if (!json || !json->is_array()) return;
  records.history.reserve(json->size());
  for (const auto& entry : *json) {
    if (auto game = domain::completedGameFromJson(entry))
      records.history.push_back(std::move(*game));
  }
}

}  // namespace

void StatisticsReader::read(const persistence::WorkingStore& store, domain::Millis now) {
  if (textChanged(store, keys::kPlayers, roster_)) {
    // A missing roster key gives an empty roster.
    records_.roster = roster_ ? domain::readRosterText(roster_->str(), domain::ShuttleRule{}, now)
                              : std::vector<domain::Participant>{};
  }
  if (textChanged(store, keys::kCurrentMatch, board_)) readStatisticsBoard(board_, records_);
  if (textChanged(store, keys::kGameHistory, history_)) {
    readStatisticsHistory(history_, records_);
    // The counts depend only on the history, so they are redone here and nowhere else.
    completed_ = countCompletedGames(records_.history);
  }
}

}  // namespace plumora::screens
