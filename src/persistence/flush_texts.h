#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persistence/entry_map.h"
#include "persistence/shared_text.h"

namespace plumora::persistence {

// Values at least this long (the game history of many evenings) are stored followed by
// blanks up to the next multiple of this size. A flush that changes part of one (a game
// added at the end, or cut off again by an undo) then keeps the row's size, and SQLite
// writes only the pages whose bytes changed instead of the whole value; JSON readers
// skip the trailing blanks, and reading a row takes them off again.
inline constexpr std::size_t kPaddedValueStep = std::size_t{1} << 20;

// The text a value is stored as: the value itself, or a long one padded as above.
std::string storedValueOf(const std::string& text);
// The value a stored text holds: the stored text less the blanks of a padded one.
std::string_view valueOfStored(std::string_view stored);

// What one writer's flushes keep between them, on the SQL thread, so that each copies
// and escapes only what changed since the one before: the stored form of every long
// text, and the JSON string of every text for the snapshot. A text that changed only
// after its first part (a game added at the end of the history) is copied and escaped
// again from where it first differs. The flushes use it one at a time.
class FlushTexts {
 public:
  // What storedValueOf gives, built in the buffer of the key's last stored text.
  std::string stored(const std::string& key, const SharedText& text);
  // The snapshot payload of `current`: what entriesToJson gives.
  std::string payload(const EntryMap& current);
  // Takes back a text from `stored` or `payload` once its statement has run.
  void giveBack(const std::string& key, std::string stored);
  void giveBack(std::string payload);

 private:
  // A text's JSON string without its closing quote, and where its blocks begin:
  // pairs of an offset into the text (a character's first byte) and the matching
  // offset into the JSON string. No marks when the text is not well-formed UTF-8.
  struct Quoted {
    SharedText text;
    std::string json;
    std::vector<std::pair<std::size_t, std::size_t>> marks;
  };
  struct Stored {
    SharedText text;
    std::string stored;
  };

  const std::string& quoted(const std::string& key, const SharedText& text);
  static void quoteFrom(Quoted& quoted, const SharedText& text);

  std::map<std::string, Quoted, std::less<>> quoted_;
  std::map<std::string, Stored, std::less<>> stored_;
  std::string spare_;
};

}  // namespace plumora::persistence
