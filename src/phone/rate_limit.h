#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace plumora::phone {

// Requests per client address: a bucket of `burst` requests that refills at
// `perSecond`. A page load takes a handful at once; a client that keeps asking
// faster than the refill is refused until its bucket fills again.
class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // True when the request from `address` at `nowMs` (a steady clock) may be served.
  bool admit(const std::string& address, std::int64_t nowMs);
  std::size_t trackedAddresses() const { return buckets_.size(); }

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t at = 0;
  };
  void forgetIdle(std::int64_t nowMs);

  double perSecond_;
  double burst_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace plumora::phone
