#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <random>
#include <stdexcept>

namespace plumora::platform {

namespace {

std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// SplitMix64: one step of the counter, then its output. It also spreads one seed
// over xoshiro's whole state, as the generator's authors advise.
std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// 53 random bits give every double in [0, 1) with an even spacing.
double unitOf53Bits(std::uint64_t word) { return static_cast<double>(word >> 11) * 0x1.0p-53; }

std::uint64_t osSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Mulberry32's output of one state.
std::uint32_t mulberry(std::uint32_t t) {
  t = (t ^ (t >> 15)) * (t | 1u);
  t ^= t + (t ^ (t >> 7)) * (t | 61u);
  return t ^ (t >> 14);
}

// The court search reads hundreds of draws per attempt through here; on x86-64
// Linux the loop is also built for AVX2, whose 32-bit lane products it lives on,
// and the loader picks the build the processor runs.
#if defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void mulberryAt(std::uint32_t first, std::uint32_t step, const std::uint32_t* ahead, double* out,
                std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<double>(mulberry(first + ahead[i] * step)) / 4294967296.0;
  }
}

}  // namespace

DefaultRandom::DefaultRandom() : DefaultRandom(osSeed()) {}

DefaultRandom::DefaultRandom(std::uint64_t seed) {
  for (auto& word : state_) word = splitMix(seed);
}

std::uint64_t DefaultRandom::nextWord() {
  const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotateLeft(state_[3], 45);
  return result;
}

double DefaultRandom::next() { return unitOf53Bits(nextWord()); }

CounterRandom::CounterRandom() : CounterRandom(osSeed()) {}

double CounterRandom::next() { return unitOf53Bits(splitMix(state_)); }

void CounterRandom::peek(std::uint64_t base, std::span<const std::uint32_t> ahead,
                         std::span<double> out) const {
  const std::uint64_t first = state_ + base * kGamma;
  for (std::size_t i = 0; i < ahead.size(); ++i) {
    std::uint64_t at = first + ahead[i] * kGamma;
    out[i] = unitOf53Bits(splitMix(at));
  }
}

std::uint32_t Mulberry32::nextUint32() {
  state_ += kStep;
  return mulberry(state_);
}

double Mulberry32::next() { return static_cast<double>(nextUint32()) / 4294967296.0; }

void Mulberry32::peek(std::uint64_t base, std::span<const std::uint32_t> ahead,
                      std::span<double> out) const {
  const std::uint32_t first = state_ + static_cast<std::uint32_t>(base + 1) * kStep;
  mulberryAt(first, kStep, ahead.data(), out.data(), ahead.size());
}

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
