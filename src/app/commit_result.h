#pragma once

#include <optional>
#include <string>

namespace plumora::app {

enum class CommitFailure { Stale, Invalid, Storage };

struct CommitOptions {
  std::string undoLabel;
  // Only the waiting-game edit passes it: the board revision its save began from.
  std::optional<std::string> expectedBaseRevision;
};

struct CommitResult {
  bool ok = true;
  std::optional<CommitFailure> reason;
  std::string detail;

  static CommitResult success() { return {}; }
  static CommitResult failure(CommitFailure reason, std::string detail) {
    return CommitResult{false, reason, std::move(detail)};
  }
};

}  // namespace plumora::app
