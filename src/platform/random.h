#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace plumora::platform {

// A source of numbers in [0, 1), injected wherever the product draws at random.
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
};

// A counter-based source: its k-th draw depends on nothing but k and the seed, so
// draws can be read ahead of the current place, in any order, and jumped over in
// constant time. The court search uses this to compute only the draws that can
// change its outcome and to step over the rest, landing where reading them all
// would have left the stream.
class SeekableRandom : public Random {
 public:
  // out[i] = what next() would return after base + ahead[i] further draws. Does not
  // move, so several threads may peek at once.
  virtual void peek(std::uint64_t base, std::span<const std::uint32_t> ahead,
                    std::span<double> out) const = 0;
  // Moves past `count` draws, exactly as `count` calls of next() would.
  virtual void skip(std::uint64_t count) = 0;
};

// The ordinary generator of the running program, seeded from the OS.
// xoshiro256**: the search draws hundreds of numbers per attempt, and this generator
// gives them several times faster than a Mersenne Twister, with 256 bits of state.
class DefaultRandom final : public Random {
 public:
  DefaultRandom();
  explicit DefaultRandom(std::uint64_t seed);
  double next() override;

 private:
  std::uint64_t nextWord();

  std::array<std::uint64_t, 4> state_{};
};

// SplitMix64, seeded from the OS: an ordinary generator like DefaultRandom, but one
// whose k-th draw is a function of k, so the court search in the running program
// reads only the draws it needs and spreads its attempts over the cores.
class CounterRandom final : public SeekableRandom {
 public:
  CounterRandom();
  explicit CounterRandom(std::uint64_t seed) : state_(seed) {}
  double next() override;
  void peek(std::uint64_t base, std::span<const std::uint32_t> ahead,
            std::span<double> out) const override;
  void skip(std::uint64_t count) override { state_ += count * kGamma; }

 private:
  static constexpr std::uint64_t kGamma = 0x9e3779b97f4a7c15u;
  std::uint64_t state_;
};

// The published 32-bit Mulberry32 generator, bit-exact, so that a seed repeats a
// run on any machine.
class Mulberry32 final : public SeekableRandom {
 public:
  explicit Mulberry32(std::uint32_t seed) : state_(seed) {}
  double next() override;
  std::uint32_t nextUint32();
  void peek(std::uint64_t base, std::span<const std::uint32_t> ahead,
            std::span<double> out) const override;
  void skip(std::uint64_t count) override { state_ += static_cast<std::uint32_t>(count) * kStep; }

 private:
  static constexpr std::uint32_t kStep = 1831565813u;
  std::uint32_t state_;
};

// 32-bit values from the operating system's cryptographic generator.
class CryptoRandom {
 public:
  virtual ~CryptoRandom() = default;
  virtual std::uint32_t nextUint32() = 0;
};

class OsCryptoRandom final : public CryptoRandom {
 public:
  std::uint32_t nextUint32() override;
};

}  // namespace plumora::platform
