#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace plumora::matching {

// A fixed open-addressing table filled once and then only read: the search looks
// pairs and fours up millions of times and must not hash strings or allocate.
template <typename Key, typename Value, typename Hash>
class FlatTable {
 public:
  FlatTable() = default;

  // Keys must be distinct.
  explicit FlatTable(const std::vector<std::pair<Key, Value>>& entries) {
    std::size_t capacity = 1;
    while (capacity < entries.size() * 2) capacity *= 2;
    slots_.resize(entries.empty() ? 0 : capacity);
    mask_ = capacity - 1;
    for (const auto& [key, value] : entries) {
      std::size_t at = Hash{}(key)&mask_;
      while (slots_[at].used) at = (at + 1) & mask_;
      slots_[at] = Slot{key, value, true};
    }
  }

  bool empty() const { return slots_.empty(); }

  const Value* find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = Hash{}(key)&mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// Mixes a 64-bit word so that neighbouring keys land far apart.
inline std::uint64_t mixBits(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

}  // namespace plumora::matching
