#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/shared_text.h"

namespace plumora::persistence {

// A window's key-value store of texts, read and written synchronously by its
// screens. Keys are walked by position, 0 to count() - 1.
class WorkingStore {
 public:
  using Listener = std::function<void(std::string_view key)>;
  using ListenerId = std::uint64_t;

  virtual ~WorkingStore() = default;

  virtual std::size_t count() const = 0;
  // The key at a position; nothing past the end.
  virtual std::optional<std::string> keyAt(std::size_t position) const = 0;
  virtual std::optional<SharedText> get(std::string_view key) const = 0;
  // False when the store refuses the write (it then keeps the old value).
  virtual bool set(std::string_view key, SharedText value) = 0;
  virtual void remove(std::string_view key) = 0;

  // Listeners hear every key whose value was written or removed.
  virtual ListenerId subscribe(Listener listener) = 0;
  virtual void unsubscribe(ListenerId id) = 0;
};

}  // namespace plumora::persistence
