#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plumora::backupd {

inline constexpr int kDefaultPort = 3411;
inline constexpr std::size_t kDefaultMaxBodyBytes = 32u << 20;
inline constexpr int kDefaultListLimit = 20;
inline constexpr int kMostListed = 100;

struct Options {
  // 0: any free port (the first line of the log says which).
  int port = kDefaultPort;
  std::filesystem::path data;
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // How many backups a list holds when the request names no `limit`.
  int listLimit = kDefaultListLimit;
  bool help = false;
};

// The reason the command line was refused, in one line.
struct OptionError {
  std::string message;
};

// Where the backups live without --data: $XDG_DATA_HOME (an absolute path) or
// ~/.local/share, then plumora-backupd/backups.db; on macOS under
// ~/Library/Application Support. None when neither variable helps.
std::optional<std::filesystem::path> defaultDataFile(const std::optional<std::string>& xdgDataHome,
                                                     const std::optional<std::string>& home);

std::variant<Options, OptionError> parseOptions(const std::vector<std::string_view>& args,
                                                std::optional<std::filesystem::path> defaultData);

std::string usageText();

}  // namespace plumora::backupd
