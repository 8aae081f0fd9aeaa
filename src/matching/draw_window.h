#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/random.h"

namespace plumora::matching::search {

// The draws of one attempt, read at any place and in any order. Attempts take
// windows of the stream one after another; the window of an attempt starts at a
// place known in advance (counted from where the source stood when the run of
// attempts began), so a seekable source can be read ahead at any window, by
// several threads at once, and is jumped past the whole run at its end. Any other
// source is read in order, one window after the other, into a buffer.
class DrawWindow {
 public:
  explicit DrawWindow(platform::Random& source)
      : source_(source), seekable_(dynamic_cast<platform::SeekableRandom*>(&source)) {}

  void open(std::uint64_t start, std::uint32_t size) {
    start_ = start;
    if (seekable_) return;
    buffer_.resize(size);
    for (double& draw : buffer_) draw = source_.next();
  }

  // Passes over the windows of attempts nobody needs: a source read in order must
  // still read their draws.
  void pass(std::uint64_t draws) {
    if (seekable_) return;
    for (std::uint64_t i = 0; i < draws; ++i) source_.next();
  }

  // out[i] = the draw at place places[i] of the open window.
  void read(std::span<const std::uint32_t> places, std::span<double> out) const {
    if (seekable_) return seekable_->peek(start_, places, out);
    for (std::size_t i = 0; i < places.size(); ++i) out[i] = buffer_[places[i]];
  }

 private:
  platform::Random& source_;
  platform::SeekableRandom* seekable_;
  std::uint64_t start_ = 0;
  std::vector<double> buffer_;
};

}  // namespace plumora::matching::search
