#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace plumora::platform {

// A source of numbers in [0, 1), injected wherever the product draws at random.
class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;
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

// The published 32-bit Mulberry32 generator, bit-exact, so that a seed repeats a
// run on any machine.
class Mulberry32 final : public Random {
 public:
  explicit Mulberry32(std::uint32_t seed) : state_(seed) {}
  double next() override;
  std::uint32_t nextUint32();

 private:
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
