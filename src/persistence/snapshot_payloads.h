#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "persistence/entry_map.h"
#include "persistence/shared_text.h"

namespace plumora::persistence {

// Builds the snapshot payload of each flush (what entriesToJson gives) from the JSON
// strings of the texts the previous flush held: an unchanged text is not escaped again,
// and a text that changed only after its first part (a game added at the end of the
// history, or cut off again) is escaped again from the block where it first differs.
// One writer's flushes use it, one at a time.
class SnapshotPayloads {
 public:
  std::string payload(const EntryMap& current);

 private:
  // A text's JSON string without its closing quote, and where its blocks begin:
  // pairs of an offset into the text (a character's first byte) and the matching
  // offset into the JSON string. No marks when the text is not well-formed UTF-8.
  struct Quoted {
    SharedText text;
    std::string json;
    std::vector<std::pair<std::size_t, std::size_t>> marks;
  };

  const std::string& quoted(const std::string& key, const SharedText& text);
  static void quoteFrom(Quoted& quoted, const SharedText& text);

  std::map<std::string, Quoted, std::less<>> quoted_;
};

}  // namespace plumora::persistence
