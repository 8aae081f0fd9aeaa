/*
 * Holds the newest published bytes together with a version that counts the publishes. Readers
 * either take the current snapshot or block until a newer version appears, the feed is closed, or
 * the timeout passes.
 */
#include "phone/board_feed.h"

namespace plumora::phone {

void BoardFeed::publish(std::string bytes) {
  // Allocated before the lock so the critical section only swaps the pointer.
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  {
    const std::lock_guard lock(mutex_);
    bytes_ = std::move(shared);
    ++version_;
  }
  changed_.notify_all();
}

void BoardFeed::close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

BoardFeed::Snapshot BoardFeed::current() const {
  const std::lock_guard lock(mutex_);
  return locked();
}

BoardFeed::Snapshot BoardFeed::waitNewer(std::uint64_t version,
                                         std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // On timeout it still returns the current snapshot, which may carry the same version.
  changed_.wait_for(lock, timeout, [&] { return closed_ || version_ > version; });
  return locked();
}

}  // namespace plumora::phone
