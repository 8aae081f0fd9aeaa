/*
 * Finds the per-user configuration folder from HOME and XDG_CONFIG_HOME, following the rules of
 * the host system. It also maps a "sqlite:" connection text to a file inside that folder.
 */
#include "persistence/config_directory.h"

#include <cstdlib>

namespace plumora::persistence {
namespace {

constexpr std::string_view kScheme = "sqlite:";

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts the same as an unset one.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool isAbsolute(const std::optional<std::string>& path) {
  return path && std::filesystem::path(*path).is_absolute();
}

}  // namespace

Outcome<std::filesystem::path> configDirectoryFor(const UserEnvironment& environment) {
  const std::string id(kApplicationId);
  // A relative XDG_CONFIG_HOME is ignored and ~/.config is used instead; on macOS the variable is
  // never read.
  if (environment.system == HostSystem::Linux && isAbsolute(environment.xdgConfigHome)) {
    return std::filesystem::path(*environment.xdgConfigHome) / id;
  }
  // HOME must be absolute too, so a relative HOME fails instead of placing the folder under the
  // working directory.
  if (!isAbsolute(environment.home)) {
    return Failure{"the user's home folder is unknown, so there is no configuration folder"};
  }
  const std::filesystem::path home(*environment.home);
  if (environment.system == HostSystem::MacOs) {
    return home / "Library" / "Application Support" / id;
  }
  return home / ".config" / id;
}

UserEnvironment currentUserEnvironment() {
#ifdef __APPLE__
  // The host system is fixed at compile time: every non-Apple build follows the Linux rules.
  constexpr HostSystem system = HostSystem::MacOs;
#else
  constexpr HostSystem system = HostSystem::Linux;
#endif
  return UserEnvironment{system, environmentValue("HOME"), environmentValue("XDG_CONFIG_HOME")};
}

Outcome<std::filesystem::path> configDirectory() {
  return configDirectoryFor(currentUserEnvironment());
}

Outcome<std::filesystem::path> databaseFile(const std::filesystem::path& directory,
                                            std::string_view connection) {
  const auto invalid = [connection] {
    return Failure{"not a database of this application: " + std::string(connection)};
  };
  if (!connection.starts_with(kScheme)) return invalid();
  const std::string_view name = connection.substr(kScheme.size());
  // Refuses slash, backslash, NUL and colon, and also "." and "..". The explicit length of 4 keeps
  // the NUL inside the set. For example, "sqlite:../x.db" is refused for its '/', while
  // "sqlite:plumora.db" gives directory/plumora.db.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos) {
    return invalid();
  }
  return directory / std::string(name);
}

}  // namespace plumora::persistence
