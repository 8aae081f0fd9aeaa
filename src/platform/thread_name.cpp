/*
 * Sets and reads the calling thread's name through pthreads, cutting names to the platform's
 * length limit.
 */
#include "platform/thread_name.h"

#include <pthread.h>

#include <array>

namespace plumora::platform {
namespace {

#if defined(__APPLE__)
constexpr std::size_t kLongestName = 63;
#else
// Linux counts the terminating zero in its 16-byte limit, which leaves 15 bytes for the name.
constexpr std::size_t kLongestName = 15;
#endif

}  // namespace

void nameCurrentThread(std::string_view name) {
  const std::string cut(name.substr(0, kLongestName));
#if defined(__APPLE__)
  pthread_setname_np(cut.c_str());
#else
  pthread_setname_np(pthread_self(), cut.c_str());
#endif
}

std::string currentThreadName() {
  std::array<char, 64> buffer{};
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) != 0) return {};
  return buffer.data();
}

}  // namespace plumora::platform
