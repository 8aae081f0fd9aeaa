/*
 * Converts between the working store and a key-ordered map of its mirrored entries, which are the
 * keys with the mirror prefix. It finds the upserts and removals between two such maps, writes a
 * map back into a store, and serializes a map as one JSON object of strings.
 */
#include "persistence/entry_map.h"

#include "domain/json_text.h"

namespace plumora::persistence {

bool isMirroredKey(std::string_view key) { return key.starts_with(keys::kKeyPrefix); }

EntryMap collectEntries(const WorkingStore& store) {
  EntryMap map;
  const std::size_t count = store.count();
  for (std::size_t position = 0; position < count; ++position) {
    auto key = store.keyAt(position);
    // Positions for which keyAt yields nothing are skipped, as are keys without the prefix.
    if (!key || !isMirroredKey(*key)) continue;
    if (auto text = store.get(*key)) map.emplace(std::move(*key), std::move(*text));
  }
  return map;
}

EntryDiff diffEntries(const EntryMap& baseline, const EntryMap& current) {
  EntryDiff diff;
  for (const auto& [key, text] : current) {
    const auto before = baseline.find(key);
    // Equal texts are skipped, so an unchanged key needs no write.
    if (before == baseline.end() || !(before->second == text)) diff.upserts.emplace_back(key, text);
  }
  for (const auto& [key, text] : baseline) {
    if (!current.contains(key)) diff.removals.push_back(key);
  }
  return diff;
}

bool applyEntries(const EntryMap& map, WorkingStore& store) {
  // Removals come first and walk a fresh collection, so nothing is erased from the map being
  // walked.
  for (const auto& [key, text] : collectEntries(store)) {
    if (!map.contains(key)) store.remove(key);
  }
  bool accepted = true;
  for (const auto& [key, text] : map) {
    const auto held = store.get(key);
    // set is tried for every key even after a refusal, and accepted stays false once any write has
    // failed.
    if (!held || !(*held == text)) accepted = store.set(key, text) && accepted;
  }
  return accepted;
}

// Written straight from the texts: the game history is copied once, not first into a
// JSON value and then out of it.
std::string entriesToJson(const EntryMap& map) {
  std::size_t size = 2;
  // 6 covers each entry's two pairs of quotes, its colon and its comma; the extra eighth reserved
  // below leaves room for escapes.
  for (const auto& [key, text] : map) size += key.size() + text.size() + 6;
  std::string out;
  out.reserve(size + size / 8);
  out += '{';
  for (const auto& [key, text] : map) {
    // A size above 1 means an entry already follows the opening brace.
    if (out.size() > 1) out += ',';
    domain::appendJsonString(key, out);
    out += ':';
    domain::appendJsonString(text.str(), out);
  }
  out += '}';
  return out;
}

}  // namespace plumora::persistence
