#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace plumora::platform {

DefaultRandom::DefaultRandom() : engine_(std::random_device{}()) {}

DefaultRandom::DefaultRandom(std::uint64_t seed) : engine_(seed) {}

double DefaultRandom::next() {
  // 53 random bits give every double in [0, 1) with an even spacing.
  return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

std::uint32_t Mulberry32::nextUint32() {
  state_ += 1831565813u;
  std::uint32_t t = state_;
  t = (t ^ (t >> 15)) * (t | 1u);
  t ^= t + (t ^ (t >> 7)) * (t | 61u);
  return t ^ (t >> 14);
}

double Mulberry32::next() { return static_cast<double>(nextUint32()) / 4294967296.0; }

std::uint32_t OsCryptoRandom::nextUint32() {
  std::uint32_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  while (filled < sizeof value) {
    const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the operating system refused random bytes");
    }
    filled += static_cast<std::size_t>(got);
  }
  return value;
}

}  // namespace plumora::platform
