// Path and file routines over real temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QObject>
#include <cstdlib>

#include "platform/LocalTime.h"
#include "storage/utils/Exceptions.h"
#include "storage/utils/VcFileUtils.h"
#include "tests/storage/utils/Utf16Paths.h"

namespace veltrum::storage {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(PathRoutines, Table) {
  EXPECT_EQ(PathAddExtension(u"settings", u"ini"), u"settings.ini");
  EXPECT_EQ(PathAddExtension(u"settings.INI", u".ini"), u"settings.INI");
  EXPECT_EQ(PathAddExtension(u"settings.", u"ini"), u"settings.ini");
  EXPECT_EQ(PathAddExtension(u"a.b/settings", u"ini"), u"a.b/settings.ini");
  EXPECT_EQ(PathAddExtension(u"", u"ini"), u"");
  EXPECT_EQ(PathAddSeparator(u"/"), u"/");
  EXPECT_EQ(PathAddSeparator(u""), u"/");
  EXPECT_EQ(PathAppend(u"/a/", u"/b"), u"/a/b");
  EXPECT_EQ(PathAppend(u"/a", u"b"), u"/a/b");
  EXPECT_EQ(PathAppend(u"", u"b"), u"b");
  EXPECT_EQ(GetBackupFileName(u"/x/settings.ini"), u"/x/settings.~ini");
  EXPECT_EQ(GetBackupFileName(u"/x.d/settings"), u"/x.d/settings.~");
  EXPECT_EQ(GetNumberedBackupExtension(1), u".~001~");
  EXPECT_EQ(GetNumberedBackupExtension(1234), u".~1234~");
  EXPECT_TRUE(PathIsAbsolute(u"/etc"));
  EXPECT_FALSE(PathIsAbsolute(u"etc/x"));
}

TEST(FileRoutines, ForceFoldersAndExistence) {
  TempFolder temp;
  const std::u16string nested = temp / "a/b/c";
  EXPECT_TRUE(ForceFolders(nested));
  EXPECT_TRUE(IsExistingFolder(nested));
  EXPECT_FALSE(IsExistingFile(nested));
  EXPECT_TRUE(ForceFolders(nested + u"/"));  // existing, with a trailing separator
  WriteFile(temp / "file", "x");
  EXPECT_TRUE(IsExistingFile(temp / "file"));
  EXPECT_FALSE(ForceFolders(temp / "file/sub"));
  EXPECT_FALSE(IsExistingFile(u""));
  EXPECT_THROW(ForceFolders(u""), EVcFileUtilsError);
}

TEST(FileRoutines, FileMoveKeepsAnExistingTargetUnlessReplacing) {
  TempFolder temp;
  WriteFile(temp / "old", "old");
  WriteFile(temp / "new", "new");
  EXPECT_FALSE(FileMove(temp / "old", temp / "new", false));
  EXPECT_EQ(ReadFile(temp / "old"), "old");
  EXPECT_EQ(ReadFile(temp / "new"), "new");
  EXPECT_TRUE(FileMove(temp / "old", temp / "new", true));
  EXPECT_FALSE(IsExistingFile(temp / "old"));
  EXPECT_EQ(ReadFile(temp / "new"), "old");
  EXPECT_TRUE(FileMove(temp / "new", temp / "moved", false));
  EXPECT_EQ(ReadFile(temp / "moved"), "old");
}

TEST(FileRoutines, FileCopyIntoFolderAndOverwrite) {
  TempFolder temp;
  ForceFolders(temp / "dir");
  WriteFile(temp / "f.txt", "one");
  EXPECT_TRUE(FileCopy(temp / "f.txt", temp / "dir", false));
  EXPECT_EQ(ReadFile(temp / "dir/f.txt"), "one");
  WriteFile(temp / "f.txt", "two");
  EXPECT_FALSE(FileCopy(temp / "f.txt", temp / "dir/f.txt", false));
  EXPECT_TRUE(FileCopy(temp / "f.txt", temp / "dir/f.txt", true));
  EXPECT_EQ(ReadFile(temp / "dir/f.txt"), "two");
}

TEST(FileRoutines, HistoryBackupRotatesNumberedCopies) {
  TempFolder temp;
  const std::u16string file = temp / "settings.ini";
  for (const char* content : {"v1", "v2", "v3", "v4"}) {
    WriteFile(file, content);
    FileHistoryBackup(file, u"", 3, 0, true);
  }
  EXPECT_EQ(ReadFile(temp / "settings.~001~"), "v4");
  EXPECT_EQ(ReadFile(temp / "settings.~002~"), "v3");
  EXPECT_EQ(ReadFile(temp / "settings.~003~"), "v2");
  EXPECT_FALSE(IsExistingFile(temp / "settings.~004~"));

  // One copy only: it is overwritten, never rotated into a second.
  WriteFile(temp / "one.ini", "a");
  FileHistoryBackup(temp / "one.ini", u"", 1, 0, false);
  WriteFile(temp / "one.ini", "b");
  FileHistoryBackup(temp / "one.ini", u"", 1, 0, false);
  EXPECT_EQ(ReadFile(temp / "one.ini.~001~"), "b");
  EXPECT_FALSE(IsExistingFile(temp / "one.ini.~002~"));

  // A newest copy later than NotAfter is kept as it is.
  WriteFile(file, "v5");
  FileHistoryBackup(file, u"", 3, NowAsDateTime() - 1, true);
  EXPECT_EQ(ReadFile(temp / "settings.~001~"), "v4");
}

// A file's date is its local wall-clock time, east and west of UTC alike.
TEST(FileRoutines, FileDateIsTheLocalWallClock) {
  TempFolder temp;
  WriteFile(temp / "file", "x");
  const std::string path = temp.Path() + "/file";
  const timespec written[2] = {{1709164800, 0}, {1709164800, 0}};  // 2024-02-29 00:00:00 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), written, 0), 0);
  const char* previous = std::getenv("TZ");
  const std::string kept = previous != nullptr ? previous : "";
  const struct {
    const char* zone;
    double expected;
  } cases[] = {
      {"UTC0", 45351.0},
      {"JST-9", 45351.0 + 9.0 / 24},   // 09:00 on the 29th
      {"EST5", 45350.0 + 19.0 / 24},   // 19:00 on the 28th
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    platform::RereadTimeZone();
    EXPECT_NEAR(FileDateTimeOrZero(temp / "file"), c.expected, 1e-9) << c.zone;
  }
  previous != nullptr ? setenv("TZ", kept.c_str(), 1) : unsetenv("TZ");
  platform::RereadTimeZone();
}

TEST(FileRoutines, TempFolderKeepsItsSeparator) {
  const std::u16string temp = GetTempFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'/');
  EXPECT_TRUE(IsExistingFolder(temp));
  EXPECT_TRUE(IsExistingFile(GetModulePath()));
}

// A module is the file mapped where its address lies; a window is this process's.
TEST(FileRoutines, ModulesAndWindowsNameTheirFiles) {
  static const int inProgram = 0;
  EXPECT_EQ(GetModulePath(TVcModuleHandle{&inProgram}), GetModulePath());
  const std::u16string library = GetModulePath(TVcModuleHandle{reinterpret_cast<const void*>(&std::getenv)});
  EXPECT_NE(library.find(u"libc"), std::u16string::npos);
  EXPECT_EQ(GetModulePath(TVcModuleHandle{}), u"");
  QObject notAWindow;
  for (const QObject* window : {static_cast<const QObject*>(nullptr), static_cast<const QObject*>(&notAWindow)})
    EXPECT_THROW(GetWindowProcessImageName(window), EVcError);
}

}  // namespace
}  // namespace veltrum::storage
