#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "persistence/shared_text.h"

namespace plumora::persistence {

// For a large text written again and again (the game history): once every copy of a
// shared text is gone its buffer is kept for the next one, so writing 12 MB copies
// into memory already in use instead of faulting in fresh pages each time. The last
// copy may go on another thread (the SQL thread, the store's file writer).
class RecycledText {
 public:
  // An empty text, with the capacity of an earlier one when one has come back.
  std::string take();
  // The text, shared; its buffer comes back here when the last copy goes.
  SharedText share(std::string text);

 private:
  struct Spare {
    std::mutex mutex;
    std::string buffer;
  };
  std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
};

}  // namespace plumora::persistence
