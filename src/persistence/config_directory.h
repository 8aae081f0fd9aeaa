#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "persistence/outcome.h"

namespace plumora::persistence {

// Names the per-user configuration folder of the application.
inline constexpr std::string_view kApplicationId = "kr.plumora.desktop";

// The operator window's working store, beside the database.
inline constexpr std::string_view kOperatorStoreFileName = "operator-working-store.json";

enum class HostSystem { Linux, MacOs };

// What the folder depends on, so the rule can be checked without touching the
// process environment.
struct UserEnvironment {
  HostSystem system = HostSystem::Linux;
  std::optional<std::string> home;
  std::optional<std::string> xdgConfigHome;
};

// Linux: $XDG_CONFIG_HOME (when set to an absolute path) or ~/.config, then the
// application id. macOS: ~/Library/Application Support/<application id>.
Outcome<std::filesystem::path> configDirectoryFor(const UserEnvironment& environment);

// The same for this process.
UserEnvironment currentUserEnvironment();
Outcome<std::filesystem::path> configDirectory();

// "sqlite:plumora.db" names the file plumora.db inside the configuration folder.
// Only a plain file name is accepted after the colon, so a connection text can
// never point outside that folder.
Outcome<std::filesystem::path> databaseFile(const std::filesystem::path& directory,
                                            std::string_view connection);

}  // namespace plumora::persistence
