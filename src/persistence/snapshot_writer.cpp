/*
 * Builds a snapshot's JSON text in three strings so later writes only copy them. `update` renders
 * `before_` from the evening's parts, reusing each player's and game's text from the last update
 * when the record compares equal, and hands the completed games to `history_`. It then renders
 * `after_` from the locked lists. `text`, `envelope` and `publishBody` size one buffer from the
 * three pieces and copy them in order. `update` must have run before any of them, or the pieces
 * are empty.
 */
#include "persistence/snapshot_writer.h"

#include <unordered_map>

#include "domain/json_codec.h"
#include "domain/json_text.h"
#include "persistence/operations_snapshot.h"

namespace plumora::persistence {

using domain::Json;

std::string SnapshotWriter::completedGameText(const domain::CompletedGame& game) {
  return domain::writeJsonText(snapshotCompletedGameJson(game));
}

namespace {

std::string snapshotGameText(const domain::CourtMatch& game) {
  return domain::writeJsonText(snapshotGameJson(game));
}

std::string snapshotPlayerText(const domain::Participant& player) {
  return domain::writeJsonText(domain::playerRefSummaryToJson(player));
}

// The members of an object, without its braces.
std::string objectMembersText(const Json& object) {
  std::string text = domain::writeJsonText(object);
  // Drops the first and last character, e.g. `{"a":1}` gives `"a":1` and `{}` gives an empty text.
  return text.substr(1, text.size() - 2);
}

}  // namespace

// Named, not anonymous: the writer's PieceTexts (a class of the header) holds them.
namespace snapshot_text_detail {

// The text of each record written last time, by id, reused while the record is the
// same: a change of one participant writes one participant's text.
template <typename Record>
class ReusedRecordTexts {
 public:
  template <typename Make>
  const std::string& textOf(const std::string& id, const Record& record, Make make) {
    // The entry is made for every id seen in this update, so `finish` keeps exactly these ids.
    auto& entry = next_[id];
    const auto last = last_.find(id);
    // The old text is reused only when the whole record equals the one it was written from;
    // otherwise `make` writes it again.
    if (last != last_.end() && last->second.first == record) {
      entry = last->second;
    } else {
      entry = {record, make(record)};
    }
    return entry.second;
  }
  // The texts of this update become the ones to reuse.
  void finish() {
    // Records not seen in this update drop out here, so the texts kept never outgrow one update.
    last_.swap(next_);
    next_.clear();
  }

 private:
  std::unordered_map<std::string, std::pair<Record, std::string>> last_, next_;
};

}  // namespace snapshot_text_detail

using snapshot_text_detail::ReusedRecordTexts;

struct SnapshotWriter::PieceTexts {
  ReusedRecordTexts<domain::Participant> players;
  ReusedRecordTexts<domain::CourtMatch> games;

  std::string playersList(const std::vector<domain::Participant>& roster) {
    std::string out = "[";
    for (const auto& player : roster) {
      // A length above 1 means an element follows the `[`, so every element but the first gets a
      // leading comma.
      if (out.size() > 1) out += ',';
      out += players.textOf(player.id, player, snapshotPlayerText);
    }
    return out + ']';
  }

  std::string gamesList(const std::vector<domain::CourtMatch>& list) {
    std::string out = "[";
    for (const auto& game : list) {
      if (out.size() > 1) out += ',';
      out += games.textOf(game.id, game, snapshotGameText);
    }
    return out + ']';
  }

  // Court numbers become decimal-text member names.
  std::string queuesMap(const domain::CourtQueues& queues) {
    std::string out = "{";
    for (const auto& [court, queue] : queues) {
      if (out.size() > 1) out += ',';
      // E.g. court 3 with an empty queue adds `"3":[]`.
      out += '"' + std::to_string(court) + "\":" + gamesList(queue);
    }
    return out + '}';
  }

  void finish() {
    players.finish();
    games.finish();
  }
};

SnapshotWriter::SnapshotWriter() : pieces_(std::make_unique<PieceTexts>()) {}
SnapshotWriter::~SnapshotWriter() = default;

void SnapshotWriter::update(const SnapshotParts& parts,
                            std::optional<std::size_t> historyUnchanged) {
  history_.update(parts.completedGames, parts.unreadableHistory, historyUnchanged);
  const Json settings = parts.courtSettings ? domain::toJson(*parts.courtSettings) : Json(nullptr);
  // `version` is written first so it leads the text. `before_` ends right after
  // `"completedGames":`, and `after_` begins with `]`, closing the list that `history_.open()`
  // supplies between them.
  before_ = "{\"version\":" + std::to_string(kSnapshotVersion);
  before_ += ",\"savedAt\":" + std::to_string(parts.savedAt);
  before_ += ",\"players\":" + pieces_->playersList(parts.players);
  before_ += ",\"courtSettings\":" + domain::writeJsonText(settings);
  before_ += ",\"matches\":" + (parts.matches ? pieces_->gamesList(*parts.matches) : "null");
  before_ += ",\"courtQueues\":" + pieces_->queuesMap(parts.courtQueues);
  before_ += ",\"completedGames\":";
  // Runs after both the match list and the queues, so a game written in either keeps its text for
  // the next update.
  pieces_->finish();
  const Json tail{{"lockedCourtNumbers", parts.lockedCourtNumbers},
                  {"lockedPlayerIds", parts.lockedPlayerIds}};
  after_ = "]," + objectMembersText(tail) + "}";
}

// The exact length of the three pieces, so each writer reserves once and never grows its buffer.
std::size_t SnapshotWriter::size() const {
  return before_.size() + history_.open().size() + after_.size();
}

void SnapshotWriter::appendTo(std::string& out) const {
  out += before_;
  out += history_.open();
  out += after_;
}

std::string SnapshotWriter::text() const {
  std::string out;
  out.reserve(size());
  appendTo(out);
  return out;
}

SharedText SnapshotWriter::envelope(const EnvelopeHead& head) {
  const std::string open = envelopeText(head, "");
  // After the last copy of an earlier envelope is gone, this buffer has that envelope's capacity,
  // so a large history is copied into memory already in use.
  std::string out = buffers_.take();
  // `open.size() - 1` characters of the head, plus the snapshot, plus one `}` gives exactly this
  // length.
  out.reserve(open.size() + size());
  // The envelope's head, then the snapshot in place of its empty state.
  out.append(open, 0, open.size() - 1);
  appendTo(out);
  // Restores the closing brace dropped from the head's text.
  out += '}';
  return buffers_.share(std::move(out));
}

std::string SnapshotWriter::publishBody(std::string_view sessionKey,
                                        std::string_view lastAction) const {
  const std::string open = publishText(sessionKey, lastAction, "");
  std::string out;
  out.reserve(open.size() + size());
  // The same splice as in `envelope`, but into a fresh string each call, since the body is
  // returned by value.
  out.append(open, 0, open.size() - 1);
  appendTo(out);
  out += '}';
  return out;
}

}  // namespace plumora::persistence
