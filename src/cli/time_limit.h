#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plumora::cli {

// The guard every command runs under, as the program's own matching jobs do.
inline constexpr std::int64_t kDefaultTimeLimitMs = 15000;
inline constexpr std::int64_t kLongestTimeLimitMs = 2'147'483'647;

// Takes "--time-limit-ms N" out of the arguments: N milliseconds (0: no limit), the
// default when the flag is absent. Throws BadInput for a value that is not a whole
// number from 0 to kLongestTimeLimitMs.
std::int64_t takeTimeLimit(std::vector<std::string>& args);

// Runs `work` and answers its status. When it has not ended after `limitMs` (0: no
// limit), calls `overrun` and ends the process at once with `status`: a search
// cannot be interrupted halfway, and nothing it would still print matters. An
// exception of `work` reaches the caller.
int runWithinTimeLimit(std::int64_t limitMs, const std::function<int()>& work,
                       const std::function<void()>& overrun, int status);

}  // namespace plumora::cli
