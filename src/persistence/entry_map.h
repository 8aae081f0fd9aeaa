#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persistence/shared_text.h"
#include "persistence/storage_keys.h"
#include "persistence/working_store.h"

namespace plumora::persistence {

// Key -> text, in key order.
using EntryMap = std::map<std::string, SharedText, std::less<>>;

struct EntryDiff {
  std::vector<std::pair<std::string, SharedText>> upserts;  // in the current map's order
  std::vector<std::string> removals;                        // in the baseline's order

  bool empty() const { return upserts.empty() && removals.empty(); }
};

bool isMirroredKey(std::string_view key);

// Every mirrored key of the store that has a value, walking positions 0..count-1.
EntryMap collectEntries(const WorkingStore& store);

// What must be written to turn `baseline` into `current`.
EntryDiff diffEntries(const EntryMap& baseline, const EntryMap& current);

// Makes the store's mirrored keys exactly `map`: removes the others and writes only
// the keys whose text differs. Keys without the prefix are left alone. Answers
// false when the store refused a write.
bool applyEntries(const EntryMap& map, WorkingStore& store);

// The snapshot payload: one JSON object mapping every key to its text.
std::string entriesToJson(const EntryMap& map);

}  // namespace plumora::persistence
