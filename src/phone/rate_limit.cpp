#include "phone/rate_limit.h"

#include <algorithm>
#include <iterator>

namespace plumora::phone {
namespace {

// Beyond this many addresses, the buckets that have filled up again are dropped: a
// full bucket is what a new address gets anyway, so forgetting it changes nothing.
constexpr std::size_t kTrackedBeforePruning = 4096;

}  // namespace

bool RateLimiter::admit(const std::string& address, std::int64_t nowMs) {
  if (buckets_.size() >= kTrackedBeforePruning) forgetIdle(nowMs);
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, nowMs});
  Bucket& bucket = it->second;
  if (!fresh && nowMs > bucket.at) {
    bucket.tokens = std::min(burst_, bucket.tokens + (nowMs - bucket.at) * perSecond_ / 1000.0);
    bucket.at = nowMs;
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

void RateLimiter::forgetIdle(std::int64_t nowMs) {
  const double refillMs = burst_ / perSecond_ * 1000.0;
  std::erase_if(buckets_, [&](const auto& entry) {
    return static_cast<double>(nowMs - entry.second.at) >= refillMs;
  });
}

}  // namespace plumora::phone
