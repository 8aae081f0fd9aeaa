#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace plumora::phone {

// The board's bytes, rendered once per change on the event loop and shared by every
// connection. The event loop only swaps a pointer under the lock; connections wait
// for a newer version on their own threads.
class BoardFeed {
 public:
  struct Snapshot {
    std::uint64_t version = 0;
    std::shared_ptr<const std::string> bytes;
    bool closed = false;
  };

  void publish(std::string bytes);
  // Wakes every waiting connection for good: the board is closing.
  void close();
  Snapshot current() const;
  // The first snapshot newer than `version`, the closing, or after `timeout` the
  // unchanged current one.
  Snapshot waitNewer(std::uint64_t version, std::chrono::milliseconds timeout) const;

 private:
  Snapshot locked() const { return {version_, bytes_, closed_}; }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t version_ = 0;
  std::shared_ptr<const std::string> bytes_;
  bool closed_ = false;
};

}  // namespace plumora::phone
