#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

TEST(Folders, ConfigFolderFollowsXdgThenHome) {
  setenv("XDG_CONFIG_HOME", "/x/config/", 1);
  EXPECT_EQ(UserConfigFolder(), "/x/config");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(UserConfigFolder(), "/home/u/.config");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(UserDataFolder(), "/home/u/.local/share");
}

TEST(Folders, JoinPathNeverDoublesTheSeparator) {
  EXPECT_EQ(JoinPath("/", "home"), "/home");
  EXPECT_EQ(JoinPath("/a/", "/b"), "/a/b");
  EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
}

TEST(Folders, MakeFoldersCreatesTheChain) {
  const veltrum::testing::TempFolder root;
  const std::string deep = root / "a/b/c";
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(MakeFolders(deep));  // existing is fine
  EXPECT_FALSE(MakeFolders(""));
}

TEST(Folders, ExecutableFolderIsAbsolute) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace veltrum::platform
