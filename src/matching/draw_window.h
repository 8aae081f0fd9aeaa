#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/random.h"

namespace plumora::matching::search {

// The draws of one attempt, read at any place and in any order. A seekable source
// is read ahead and then jumped past the whole window, so draws nobody reads are
// never computed; any other source is read in order into a buffer. Both leave the
// source exactly where drawing the window one by one would.
class DrawWindow {
 public:
  explicit DrawWindow(platform::Random& source)
      : source_(source), seekable_(dynamic_cast<platform::SeekableRandom*>(&source)) {}

  void open(std::uint32_t size) {
    size_ = size;
    if (seekable_) return;
    buffer_.resize(size);
    for (double& draw : buffer_) draw = source_.next();
  }

  // out[i] = the draw at place places[i] of the open window.
  void read(std::span<const std::uint32_t> places, std::span<double> out) const {
    if (seekable_) return seekable_->peek(places, out);
    for (std::size_t i = 0; i < places.size(); ++i) out[i] = buffer_[places[i]];
  }

  void close() {
    if (seekable_) seekable_->skip(size_);
    size_ = 0;
  }

 private:
  platform::Random& source_;
  platform::SeekableRandom* seekable_;
  std::uint32_t size_ = 0;
  std::vector<double> buffer_;
};

}  // namespace plumora::matching::search
