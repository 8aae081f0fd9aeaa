/*
 * Keeps a working store as a vector of key/text pairs sorted by key, so every lookup, insert and
 * removal goes through one binary search. Each successful set, and each removal of a key that
 * exists, calls every listener with that key afterwards; refused writes and removals of absent
 * keys notify no one. Positions given to keyAt follow key order and shift when a key is inserted
 * or removed before them.
 */
#include "persistence/memory_working_store.h"

#include <algorithm>

namespace plumora::persistence {
namespace {

// Serves both the const and the mutable vector, and assumes it is sorted by key, which the
// constructor establishes and set keeps.
template <typename Entries>
auto lowerBound(Entries& entries, std::string_view key) {
  return std::lower_bound(entries.begin(), entries.end(), key,
                          [](const auto& entry, std::string_view k) { return entry.first < k; });
}

}  // namespace

MemoryWorkingStore::MemoryWorkingStore(Entries entries) : entries_(std::move(entries)) {
  // Sorting first lets std::unique collapse entries with equal keys to one, since it only compares
  // neighbours.
  std::sort(entries_.begin(), entries_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 entries_.end());
}

std::size_t MemoryWorkingStore::count() const { return entries_.size(); }

std::optional<std::string> MemoryWorkingStore::keyAt(std::size_t position) const {
  if (position >= entries_.size()) return std::nullopt;
  return entries_[position].first;
}

MemoryWorkingStore::Entries::iterator MemoryWorkingStore::find(std::string_view key) {
  return lowerBound(entries_, key);
}

std::optional<SharedText> MemoryWorkingStore::get(std::string_view key) const {
  const auto found = lowerBound(entries_, key);
  if (found == entries_.end() || found->first != key) return std::nullopt;
  return found->second;
}

bool MemoryWorkingStore::set(std::string_view key, SharedText value) {
  if (refusing_) return false;
  const auto found = find(key);
  if (found != entries_.end() && found->first == key) {
    found->second = std::move(value);
  } else {
    // Inserting at the lower bound keeps the order: the new key goes just before the first larger
    // one.
    entries_.emplace(found, std::string(key), std::move(value));
  }
  notify(key);
  return true;
}

void MemoryWorkingStore::remove(std::string_view key) {
  const auto found = find(key);
  if (found == entries_.end() || found->first != key) return;
  // The key is copied before erasing because `key` may view the erased entry's own string.
  const std::string removed = found->first;
  entries_.erase(found);
  notify(removed);
}

WorkingStore::ListenerId MemoryWorkingStore::subscribe(Listener listener) {
  const ListenerId id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void MemoryWorkingStore::unsubscribe(ListenerId id) { listeners_.erase(id); }

void MemoryWorkingStore::notify(std::string_view key) {
  // A listener may subscribe or unsubscribe while it runs.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(key);
}

}  // namespace plumora::persistence
