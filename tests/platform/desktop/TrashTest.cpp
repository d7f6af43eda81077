#include "platform/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"
#include "platform/desktop/SystemFileDisposal.h"
#include "tests/platform/desktop/DesktopTestSupport.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

TEST(Trash, MovesFilesAndFoldersIntoTheUsersTrash) {
  TempFolder temp;
  const std::string data = temp / "data";
  WriteText(temp / "work/a b%.txt", "a");
  WriteText(temp / "work/folder/inner.txt", "i");

  const TrashResult file = MoveToTrash(temp / "work/a b%.txt", data, "2026-01-02T03:04:05");
  ASSERT_TRUE(file.moved) << file.reason;
  EXPECT_EQ(file.trashedAs, data + "/Trash/files/a b%.txt");
  ASSERT_TRUE(MoveToTrash(temp / "work/folder/", data).moved);

  EXPECT_FALSE(fs::exists(temp / "work/a b%.txt"));
  EXPECT_FALSE(fs::exists(temp / "work/folder"));
  EXPECT_EQ(ReadText(data + "/Trash/files/a b%.txt"), "a");
  EXPECT_EQ(ReadText(data + "/Trash/files/folder/inner.txt"), "i");
  const std::string resolved = ResolvedPath(temp / "work");
  EXPECT_EQ(ReadText(data + "/Trash/info/a b%.txt.trashinfo"),
            "[Trash Info]\nPath=" + resolved + "/a%20b%25.txt\nDeletionDate=2026-01-02T03:04:05\n");
  EXPECT_NE(ReadText(data + "/Trash/info/folder.trashinfo").find("DeletionDate=20"), std::string::npos);
}

TEST(Trash, ASecondItemOfTheSameNameGetsANewName) {
  TempFolder temp;
  const std::string data = temp / "data";
  WriteText(temp / "one/report.tar.gz", "1");
  WriteText(temp / "two/report.tar.gz", "2");
  ASSERT_TRUE(MoveToTrash(temp / "one/report.tar.gz", data).moved);
  const TrashResult second = MoveToTrash(temp / "two/report.tar.gz", data);
  ASSERT_TRUE(second.moved) << second.reason;
  EXPECT_EQ(second.trashedAs, data + "/Trash/files/report.2.tar.gz");
  EXPECT_EQ(ReadText(second.trashedAs), "2");
  EXPECT_TRUE(fs::exists(data + "/Trash/info/report.2.tar.gz.trashinfo"));
}

TEST(Trash, WhatCannotBeTrashedStaysAndTheReasonIsGiven) {
  TempFolder temp;
  const std::string data = temp / "data";
  EXPECT_FALSE(MoveToTrash(temp / "missing.txt", data).moved);
  WriteText(temp / "data/Trash/files/old.txt", "old");
  const TrashResult trash = MoveToTrash(temp / "data", data);
  EXPECT_FALSE(trash.moved);
  EXPECT_FALSE(trash.reason.empty());
  EXPECT_TRUE(fs::exists(temp / "data/Trash/files/old.txt"));
  // A data folder that cannot be made: the item is kept, never deleted instead.
  WriteText(temp / "blocked", "a file");
  WriteText(temp / "keep.txt", "k");
  EXPECT_FALSE(MoveToTrash(temp / "keep.txt", temp / "blocked/data").moved);
  EXPECT_EQ(ReadText(temp / "keep.txt"), "k");
}

TEST(Trash, TheSystemDisposalUsesTheXdgDataFolder) {
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  WriteText(temp / "x.txt", "x");
  SystemFileDisposal disposal;
  std::string reason;
  std::string changedAt;
  ASSERT_TRUE(disposal.MoveToTrash(SeenPathOf(temp / "x.txt"), reason, changedAt)) << reason;
  EXPECT_TRUE(fs::exists(temp / "data/Trash/files/x.txt"));
  EXPECT_TRUE(fs::exists(temp / "data/Trash/info/x.txt.trashinfo"));
}

}  // namespace
}  // namespace veltrum::platform
