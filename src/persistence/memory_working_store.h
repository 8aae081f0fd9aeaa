#pragma once

#include <map>
#include <utility>
#include <vector>

#include "persistence/working_store.h"

namespace plumora::persistence {

// A working store held in memory, keys in ascending order. The participant
// window's store; also the base of the operator window's file-backed one.
class MemoryWorkingStore : public WorkingStore {
 public:
  using Entries = std::vector<std::pair<std::string, SharedText>>;

  MemoryWorkingStore() = default;
  explicit MemoryWorkingStore(Entries entries);

  std::size_t count() const override;
  std::optional<std::string> keyAt(std::size_t position) const override;
  std::optional<SharedText> get(std::string_view key) const override;
  bool set(std::string_view key, SharedText value) override;
  void remove(std::string_view key) override;
  ListenerId subscribe(Listener listener) override;
  void unsubscribe(ListenerId id) override;

  // Every entry, in key order; copying it does not copy the texts.
  const Entries& entries() const { return entries_; }

  // While refusing, every write fails as a full store's would (removals still work).
  void refuseWrites(bool refuse) { refusing_ = refuse; }

 private:
  Entries::iterator find(std::string_view key);
  void notify(std::string_view key);

  Entries entries_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId nextListener_ = 1;
  bool refusing_ = false;
};

}  // namespace plumora::persistence
