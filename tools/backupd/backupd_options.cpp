/*
 * Turns the service's command line into Options, or into a one-line OptionError, and works out
 * where the backups file goes when --data is not given. main reads XDG_DATA_HOME and HOME, passes
 * them to defaultDataFile, and hands the resulting path to parseOptions, so the parser itself
 * never reads the environment. usageText is printed for --help and after any error.
 */
#include "tools/backupd/backupd_options.h"

#include <charconv>

namespace plumora::backupd {
namespace {

// from_chars must use up the whole text, so "12x", "" and values beyond long long all give nullopt
// instead of a partial number.
std::optional<long long> wholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::filesystem::path> defaultDataFile(const std::optional<std::string>& xdgDataHome,
                                                     const std::optional<std::string>& home) {
  std::filesystem::path base;
#ifdef __APPLE__
  (void)xdgDataHome;
  // On macOS XDG_DATA_HOME is ignored, and a missing or empty HOME leaves no default at all.
  if (!home || home->empty()) return std::nullopt;
  base = std::filesystem::path(*home) / "Library" / "Application Support";
#else
  // A relative XDG_DATA_HOME falls through to HOME: with XDG_DATA_HOME="data" and HOME="/home/u"
  // the result is /home/u/.local/share/plumora-backupd/backups.db.
  if (xdgDataHome && !xdgDataHome->empty() && std::filesystem::path(*xdgDataHome).is_absolute()) {
    base = *xdgDataHome;
  } else if (home && !home->empty()) {
    base = std::filesystem::path(*home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
#endif
  return base / "plumora-backupd" / "backups.db";
}

std::variant<Options, OptionError> parseOptions(const std::vector<std::string_view>& args,
                                                std::optional<std::filesystem::path> defaultData) {
  // A flag given twice keeps its last value, because each branch simply overwrites its field.
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    // Unknown flags are refused before any value is looked for, so the message names the bad flag
    // rather than a missing value.
    if (flag != "--port" && flag != "--data" && flag != "--max-body" && flag != "--list-limit") {
      return OptionError{"unknown option " + std::string(flag)};
    }
    if (i + 1 >= args.size()) return OptionError{std::string(flag) + " needs a value"};
    // The pre-increment uses up the value, so the loop skips it. In "--port --help", "--help" is
    // read as the port and fails the number check.
    const std::string_view value = args[++i];
    if (flag == "--data") {
      if (value.empty()) return OptionError{"--data needs a file"};
      options.data = std::filesystem::path(value);
      continue;
    }
    const auto number = wholeNumber(value);
    if (flag == "--port") {
      if (!number || *number < 0 || *number > 65535) {
        return OptionError{"--port takes a number from 0 to 65535"};
      }
      options.port = static_cast<int>(*number);
    } else if (flag == "--max-body") {
      // 1LL << 30 is 1073741824, the upper bound the message states.
      if (!number || *number < 1024 || *number > (1LL << 30)) {
        return OptionError{"--max-body takes a number of bytes from 1024 to 1073741824"};
      }
      options.maxBodyBytes = static_cast<std::size_t>(*number);
    } else {
      if (!number || *number < 1 || *number > kMostListed) {
        return OptionError{"--list-limit takes a number from 1 to " + std::to_string(kMostListed)};
      }
      options.listLimit = static_cast<int>(*number);
    }
  }
  // The default path is filled in only when it is needed, so --help still works when HOME is
  // unset.
  if (options.data.empty() && !options.help) {
    if (!defaultData) return OptionError{"no data folder known (set HOME or pass --data)"};
    options.data = *defaultData;
  }
  return options;
}

std::string usageText() {
  return "plumora-backupd: the local backup service of PLUMORA, on 127.0.0.1 only.\n"
         "\n"
         "  GET  /backups?sessionKey=KEY[&limit=N]  an evening's backups, newest first\n"
         "  POST /backups                           store {sessionKey, lastAction, state}\n"
         "\n"
         "Options:\n"
         "  --port N          port on 127.0.0.1 (default 3411; 0 takes any free port)\n"
         "  --data PATH       the SQLite file of the backups (default\n"
         "                    $XDG_DATA_HOME/plumora-backupd/backups.db, else\n"
         "                    ~/.local/share/plumora-backupd/backups.db)\n"
         "  --max-body BYTES  the largest request body (default 33554432; larger: 413)\n"
         "  --list-limit N    backups in a list without `limit` (default 20, at most 100)\n"
         "  --help            this text\n";
}

}  // namespace plumora::backupd
