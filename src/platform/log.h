#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace plumora::platform {

// Developer-facing lines ("PLUMORA ...") for failures that never interrupt the operator.
class Log {
 public:
  virtual ~Log() = default;
  virtual void write(std::string_view line) = 0;
};

class StderrLog final : public Log {
 public:
  void write(std::string_view line) override;
};

// Keeps the lines, for tests that check what was reported.
class MemoryLog final : public Log {
 public:
  void write(std::string_view line) override;
  std::vector<std::string> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace plumora::platform
