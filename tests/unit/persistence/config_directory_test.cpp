/*
 * Checks how the configuration folder is chosen. A table of host, home and XDG_CONFIG_HOME cases
 * goes to configDirectoryFor, one test goes through configDirectory with the real environment
 * variable set, and one checks the database file name joined to a folder.
 */
#include "persistence/config_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace plumora::persistence {
namespace {

TEST(ConfigDirectory, FollowsTheUsersFolderRules) {
  struct Case {
    std::string name;
    UserEnvironment environment;
    std::string expected;  // empty: no folder can be found
  };
  // As the cases show, an absolute XDG_CONFIG_HOME wins on Linux, a relative one falls back to
  // home/.config, and macOS ignores it. A missing or relative home with no usable XDG value gives
  // no folder.
  const std::vector<Case> cases = {
      {"XDG_CONFIG_HOME wins on Linux",
       {HostSystem::Linux, "/home/kim", "/tmp/xdg"},
       "/tmp/xdg/kr.plumora.desktop"},
      {"~/.config without it",
       {HostSystem::Linux, "/home/kim", std::nullopt},
       "/home/kim/.config/kr.plumora.desktop"},
      {"a relative XDG_CONFIG_HOME is ignored",
       {HostSystem::Linux, "/home/kim", "rel/xdg"},
       "/home/kim/.config/kr.plumora.desktop"},
      {"macOS uses Application Support",
       {HostSystem::MacOs, "/Users/kim", "/tmp/xdg"},
       "/Users/kim/Library/Application Support/kr.plumora.desktop"},
      {"no home and no XDG_CONFIG_HOME", {HostSystem::Linux, std::nullopt, std::nullopt}, ""},
      {"a relative home", {HostSystem::MacOs, "kim", std::nullopt}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto folder = configDirectoryFor(c.environment);
    // ASSERT stops the test on a mismatch, so value() is only read when success was both expected
    // and reported.
    ASSERT_EQ(folder.ok(), !c.expected.empty());
    if (folder.ok()) {
      EXPECT_EQ(folder.value(), c.expected);
    }
  }
}

TEST(ConfigDirectory, ReadsXdgConfigHomeFromTheEnvironment) {
  const char* previous = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = previous ? previous : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/plumora-xdg", 1);
  const auto folder = configDirectory();
  // Restores the variable before any assertion can end the test, so a failure does not leak the
  // setting into later tests. A variable that was unset is unset again rather than set to empty.
  previous ? ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(folder.ok());
  EXPECT_EQ(folder.value(), "/tmp/plumora-xdg/kr.plumora.desktop");
}

TEST(ConfigDirectory, NamesTheDatabaseFileInsideTheFolder) {
  // Here the part after the "sqlite:" prefix becomes the file name inside the folder.
  const auto file = databaseFile("/cfg/kr.plumora.desktop", "sqlite:plumora.db");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value(), "/cfg/kr.plumora.desktop/plumora.db");
}

}  // namespace
}  // namespace plumora::persistence
