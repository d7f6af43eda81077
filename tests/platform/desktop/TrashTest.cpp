#include "platform/removal/Trash.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <sys/syscall.h>

#include "platform/DesktopEntry.h"
#include "platform/Files.h"
#include "platform/desktop/SystemFileDisposal.h"
#include "platform/removal/DeletionProgress.h"
#include "platform/removal/InterruptedWork.h"
#include "tests/platform/desktop/DesktopTestSupport.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TestMount.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(Trash, MovesFilesAndFoldersIntoTheUsersTrash) {
  TempFolder temp;
  const std::string data = temp / "data";
  WriteFile(temp / "work/a b%.txt", "a");
  WriteFile(temp / "work/folder/inner.txt", "i");

  const TrashResult file = MoveToTrash(temp / "work/a b%.txt", data, "2026-01-02T03:04:05");
  ASSERT_TRUE(file.moved) << file.reason.English();
  EXPECT_EQ(file.trashedAs, data + "/Trash/files/a b%.txt");
  ASSERT_TRUE(MoveToTrash(temp / "work/folder/", data).moved);

  EXPECT_FALSE(fs::exists(temp / "work/a b%.txt"));
  EXPECT_FALSE(fs::exists(temp / "work/folder"));
  EXPECT_EQ(ReadFile(data + "/Trash/files/a b%.txt"), "a");
  EXPECT_EQ(ReadFile(data + "/Trash/files/folder/inner.txt"), "i");
  // The path as it was named, made absolute: no link along it is resolved.
  const std::string named = AbsolutePath(temp / "work");
  EXPECT_EQ(ReadFile(data + "/Trash/info/a b%.txt.trashinfo"),
            "[Trash Info]\nPath=" + named + "/a%20b%25.txt\nDeletionDate=2026-01-02T03:04:05\n");
  EXPECT_NE(ReadFile(data + "/Trash/info/folder.trashinfo").find("DeletionDate=20"), std::string::npos);
}

TEST(Trash, ASecondItemOfTheSameNameGetsANewName) {
  TempFolder temp;
  const std::string data = temp / "data";
  WriteFile(temp / "one/report.tar.gz", "1");
  WriteFile(temp / "two/report.tar.gz", "2");
  ASSERT_TRUE(MoveToTrash(temp / "one/report.tar.gz", data).moved);
  const TrashResult second = MoveToTrash(temp / "two/report.tar.gz", data);
  ASSERT_TRUE(second.moved) << second.reason.English();
  EXPECT_EQ(second.trashedAs, data + "/Trash/files/report.2.tar.gz");
  EXPECT_EQ(ReadFile(second.trashedAs), "2");
  EXPECT_TRUE(fs::exists(data + "/Trash/info/report.2.tar.gz.trashinfo"));
}

// A name too long for its information file's name ("NAME.trashinfo" within 255 bytes)
// is kept in the Trash under a shorter one, cut at a character's start and numbered as
// any other; the information file holds the whole path, so a restore brings it back.
TEST(Trash, ANameTooLongForItsInformationFileGoesInUnderAShorterOne) {
  TempFolder temp;
  const std::string data = temp / "data";
  for (const std::string& name : {std::string(250, 'n'), std::string(240, 'u') + "\xc3\xa9\xc3\xa9.txt"}) {
    SCOPED_TRACE(name.size());
    std::vector<std::string> trashedAs;
    for (const char* folder : {"one", "two"}) {
      const std::string path = temp / (folder + ("/" + name));
      WriteFile(path, folder);
      const TrashResult result = MoveToTrash(path, data);
      ASSERT_TRUE(result.moved) << result.reason.English();
      const std::string inTrash = fs::path(result.trashedAs).filename();
      EXPECT_LE(inTrash.size() + 10, 255u);
      EXPECT_EQ(inTrash.find("\xc3.", 0), std::string::npos) << "no character is cut";
      EXPECT_EQ(ReadFile(result.trashedAs), folder);
      EXPECT_NE(ReadFile(data + "/Trash/info/" + inTrash + ".trashinfo").find("Path=" + FileUri(path).substr(7) + "\n"),
                std::string::npos);
      trashedAs.push_back(result.trashedAs);
    }
    EXPECT_NE(trashedAs[0], trashedAs[1]);
  }
}

// A move killed once its information file is written and before the item moves: the
// next run removes that file, so the Trash never lists an item it does not hold.
TEST(Trash, AnInformationFileWhoseMoveNeverHappenedIsRemovedByTheNextRun) {
  TempFolder temp;
  setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
  const std::string data = temp / "data";
  WriteFile(temp / "work/x.txt", "x");
  const auto theMove = [](const testing::SystemCall& call) { return call.number == SYS_renameat2; };
  ASSERT_EQ(testing::RunKilledAtStep([&] { MoveToTrash(temp / "work/x.txt", data); }, theMove, 1),
            testing::StepOutcome::Killed);
  ASSERT_TRUE(fs::exists(data + "/Trash/info/x.txt.trashinfo"));
  ASSERT_FALSE(fs::exists(data + "/Trash/files/x.txt"));

  EXPECT_TRUE(FinishInterruptedWork().empty());
  EXPECT_TRUE(fs::is_empty(data + "/Trash/info"));
  EXPECT_EQ(ReadFile(temp / "work/x.txt"), "x");
  ASSERT_TRUE(MoveToTrash(temp / "work/x.txt", data).moved);
  EXPECT_TRUE(fs::exists(data + "/Trash/info/x.txt.trashinfo"));
}

TEST(Trash, WhatCannotBeTrashedStaysAndTheReasonIsGiven) {
  TempFolder temp;
  const std::string data = temp / "data";
  EXPECT_FALSE(MoveToTrash(temp / "missing.txt", data).moved);
  WriteFile(temp / "data/Trash/files/old.txt", "old");
  const TrashResult trash = MoveToTrash(temp / "data", data);
  EXPECT_FALSE(trash.moved);
  EXPECT_FALSE(trash.reason.Empty());
  EXPECT_TRUE(fs::exists(temp / "data/Trash/files/old.txt"));
  // A data folder that cannot be made: the item is kept, never deleted instead.
  WriteFile(temp / "blocked", "a file");
  WriteFile(temp / "keep.txt", "k");
  EXPECT_FALSE(MoveToTrash(temp / "keep.txt", temp / "blocked/data").moved);
  EXPECT_EQ(ReadFile(temp / "keep.txt"), "k");
}

TEST(Trash, TheSystemDisposalUsesTheXdgDataFolder) {
  TempFolder temp;
  setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  WriteFile(temp / "x.txt", "x");
  SystemFileDisposal disposal;
  DeletionProgress progress;
  std::vector<DeletionFailure> failures;
  const std::vector<SeenPath> items{SeenPathOf(temp / "x.txt")};
  disposal.MoveToTrash(items, progress, failures);
  EXPECT_TRUE(failures.empty()) << failures[0].reason.English();
  EXPECT_EQ(progress.DoneCount(), 1u);
  EXPECT_TRUE(fs::exists(temp / "data/Trash/files/x.txt"));
  EXPECT_TRUE(fs::exists(temp / "data/Trash/info/x.txt.trashinfo"));
}

// How many files below `folder` bear the name `name` (links are not followed).
int CountNamed(const std::string& folder, const std::string& name) {
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.path().filename() == name;
  return count;
}

// Root's file on a file system of its own, mounted world-writable and sticky as a shared
// stick often is: whatever another user made at its top, root's file goes only into a
// Trash folder root owns, or stays where it is and the reason is given.
TEST(Trash, AnotherUsersTrashFolderIsNeverUsed) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  struct Case {
    const char* name;
    const char* asRoot;    // run at the top first
    const char* asNobody;  // then this
    const char* trash;     // the Trash folder that takes root's file, below the top; null: it stays
    const char* reason;    // part of the reason when it stays
  };
  const Case cases[] = {
      {"nobody's .Trash-0", "true", "mkdir -m 777 .Trash-0", nullptr, "/.Trash-0 belongs to another user"},
      {"nobody's link as .Trash-0", "true", "mkdir -m 777 theirs && ln -s theirs .Trash-0", nullptr,
       "/.Trash-0 is a symbolic link"},
      {"nobody's files folder in root's open .Trash-0", "mkdir -m 777 .Trash-0", "mkdir -m 777 .Trash-0/files",
       nullptr, "/.Trash-0/files belongs to another user"},
      {"nobody's link as info in root's open .Trash-0", "mkdir -m 777 .Trash-0",
       "mkdir -m 777 theirs && ln -s ../theirs .Trash-0/info", nullptr, "/.Trash-0/info is a symbolic link"},
      {"nobody's 0 in a sticky .Trash", "mkdir -m 1777 .Trash", "mkdir -m 777 .Trash/0", ".Trash-0", nullptr},
      {"nobody's link as .Trash to a sticky folder", "mkdir -m 1777 shared", "ln -s shared .Trash", ".Trash-0",
       nullptr},
      {"a sticky .Trash", "mkdir -m 1777 .Trash", "true", ".Trash/0", nullptr},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    ::chmod(temp.Path().c_str(), 0755);
    const std::string top = temp / "top";
    fs::create_directory(top);
    const testing::TestMount mount(top);
    if (!mount.Error().empty()) GTEST_SKIP() << mount.Error();
    WriteFile(top + "/root.txt", "root's");
    ASSERT_EQ(std::system(("cd \"" + top + "\" && " + c.asRoot).c_str()), 0) << c.name;
    ASSERT_EQ(testing::RunAsSecondUser("cd \"" + top + "\" && " + c.asNobody), 0) << c.name;

    const TrashResult result = MoveToTrash(top + "/root.txt", temp / "data");
    if (c.trash != nullptr) {
      ASSERT_TRUE(result.moved) << c.name << ": " << result.reason.English();
      EXPECT_EQ(result.trashedAs, top + "/" + c.trash + "/files/root.txt") << c.name;
      EXPECT_EQ(ReadFile(result.trashedAs), "root's") << c.name;
      EXPECT_NE(ReadFile(top + "/" + c.trash + "/info/root.txt.trashinfo").find("\nPath=root.txt\n"),
                std::string::npos)
          << c.name;
    } else {
      EXPECT_FALSE(result.moved) << c.name;
      EXPECT_EQ(ReadFile(top + "/root.txt"), "root's") << c.name;
      EXPECT_NE(result.reason.English().find(top + c.reason), std::string::npos) << c.name << ": " << result.reason.English();
    }
    EXPECT_EQ(CountNamed(top, "root.txt"), 1) << c.name;  // nowhere else, above all not in nobody's folders
    EXPECT_EQ(CountNamed(top, "root.txt.trashinfo"), c.trash != nullptr ? 1 : 0) << c.name;
  }
}

// The Trash in the user's data folder is held to the same rule: the user's own folders
// and no link among them.
TEST(Trash, TheHomeTrashIsTheUsersOwnAndNoLink) {
  struct Case {
    const char* name;
    bool asRoot;  // needs root beside nobody
    std::function<void(const TempFolder&)> setUp;
    const char* reason;
  };
  const Case cases[] = {
      {"Trash a link to a folder", false,
       [](const TempFolder& t) {
         fs::create_directories(t / "elsewhere/files");
         fs::create_directories(t / "elsewhere/info");
         fs::create_directories(t / "data");
         fs::create_directory_symlink(t / "elsewhere", t / "data/Trash");
       },
       "/data/Trash is a symbolic link"},
      {"files a link to a folder", false,
       [](const TempFolder& t) {
         fs::create_directories(t / "elsewhere");
         fs::create_directories(t / "data/Trash/info");
         fs::create_directory_symlink(t / "elsewhere", t / "data/Trash/files");
       },
       "/data/Trash/files is a symbolic link"},
      {"the Trash of another user who holds the data folder", true,
       [](const TempFolder& t) {
         fs::create_directories(t / "data");
         ::chown((t / "data").c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid);
         ASSERT_EQ(testing::RunAsSecondUser("mkdir -m 777 \"" + t / "data/Trash" + "\""), 0);
       },
       "/data/Trash belongs to another user"},
  };
  for (const Case& c : cases) {
    if (c.asRoot && !testing::CanActAsSecondUser()) continue;
    TempFolder temp;
    ::chmod(temp.Path().c_str(), 0755);
    c.setUp(temp);
    WriteFile(temp / "work/x.txt", "x");
    const TrashResult result = MoveToTrash(temp / "work/x.txt", temp / "data");
    EXPECT_FALSE(result.moved) << c.name;
    EXPECT_EQ(ReadFile(temp / "work/x.txt"), "x") << c.name;
    EXPECT_NE(result.reason.English().find(temp.Path() + c.reason), std::string::npos) << c.name << ": " << result.reason.English();
    EXPECT_EQ(CountNamed(temp.Path(), "x.txt"), 1) << c.name;
  }
}

}  // namespace
}  // namespace veltrum::platform
