// A name in a folder another user may write can be that user's doing, whatever it names:
// root's old hard link, renamed into the name root writes, is never written into, nor a
// link in a folder of root's that another user renamed into the way; a copy kept aside
// never takes a name that is there already, an earlier copy's or another user's; a copy
// made new fails, rather than replace, when its name is taken while it is made; the
// debug log writes only the file its run made, and the phase log only where a write would.
#include "platform/DebugLog.h"
#include "platform/Files.h"
#include "platform/PhaseLog.h"
#include "platform/WriteTarget.h"
#include "platform/replacement/FileReplace.h"
#include "platform/replacement/KeptCopy.h"
#include "tests/support/FileContents.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <thread>

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using veltrum::testing::ReadFile;
using veltrum::testing::WriteFile;

ino_t InodeOf(const std::string& path) {
  struct stat facts {};
  EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
  return facts.st_ino;
}

class PlacedNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
    folder_.OpenToOthers();
    fs::create_directories(Path("private"));
    ASSERT_EQ(::chmod(Path("private").c_str(), 0700), 0);
  }
  std::string Path(const std::string& name) const { return folder_ / name; }
  // A folder of the given owner and mode.
  std::string Folder(const std::string& name, uid_t owner, gid_t group, mode_t mode) const {
    const std::string folder = Path(name);
    fs::create_directories(folder);
    EXPECT_EQ(::chown(folder.c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
    return folder;
  }
  // Root's file, open to root alone, in root's closed folder.
  std::string RootsSecret(const std::string& name) const {
    const std::string secret = Path("private/" + name);
    WriteFile(secret, "root's secret");
    EXPECT_EQ(::chmod(secret.c_str(), 0600), 0);
    return secret;
  }
  // A hard link root made long ago in a folder of nobody's, which nobody then renames to
  // `to`.
  void MoveRootsOldHardLink(const std::string& secret, const std::string& to) const {
    const std::string old = Folder("nobodys-old", testing::SecondUser().pw_uid, testing::SecondUser().pw_gid, 0755);
    const std::string link = old + "/link";
    ASSERT_EQ(::link(secret.c_str(), link.c_str()), 0);
    ASSERT_EQ(testing::RunAsSecondUser("mv \"" + link + "\" \"" + to + "\""), 0);
  }

  // A folder of the given owner and mode, and what a write in it tells.
  struct FolderCase {
    const char* folder;
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* refusal;
  };

  testing::TempFolder folder_;
};

// Root's old hard link, moved by nobody into the name of an export, into a folder of
// nobody's, root's sticky folder or one root shares with nobody's group: refused as
// another user's symbolic link is, by a write and by a copy over it, and root's file
// stays as it was. In root's folder closed to others, a second name is root's own: the
// file is written into there, every name showing the new content.
TEST_F(PlacedNames, RootsOldHardLinkMovedIntoItsWayIsNotWrittenInto) {
  const uid_t nobody = testing::SecondUser().pw_uid;
  const gid_t nogroup = testing::SecondUser().pw_gid;
  const FolderCase cases[] = {  // refusal nullptr: written into
      {"nobodys", nobody, nogroup, 0755, "it has other hard links and lies in a folder of another user (nobody)"},
      {"roots-sticky", 0, 0, 01777, "it has other hard links and lies in a folder other users may write"},
      {"roots-shared-with-nogroup", 0, nogroup, 01770,
       "it has other hard links and lies in a folder other users may write"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string secret = RootsSecret(c.folder);
    const std::string report = Folder(c.folder, c.owner, c.group, c.mode) + "/report.csv";
    MoveRootsOldHardLink(secret, report);
    const ReplaceFailure written = ReplaceFileContents(report, "the listing");
    ASSERT_TRUE(written);
    EXPECT_EQ(written.Text(), "Cannot replace " + report + ": " + c.refusal);
    WriteFile(Path("backup-source"), "a backup");
    EXPECT_FALSE(CopyFileContents(Path("backup-source"), report, true));
    EXPECT_EQ(ReadFile(secret), "root's secret");
    EXPECT_EQ(InodeOf(report), InodeOf(secret)) << "the name stays as nobody left it";
  }

  const std::string secret = RootsSecret("roots");
  const std::string second = Folder("roots", 0, 0, 0755) + "/second-name";
  ASSERT_EQ(::link(secret.c_str(), second.c_str()), 0);
  ASSERT_FALSE(ReplaceFileContents(second, "root's new content"));
  EXPECT_EQ(ReadFile(secret), "root's new content");
  EXPECT_EQ(InodeOf(second), InodeOf(secret));
}

// Root once made a folder of its own (0755) in a folder, holding links to root's private
// files: a hard link, a symbolic link one folder further down, a link to a folder. Where
// another user may rename that folder (in nobody's folder, sticky or not, or in root's
// folder open to all), nobody renames it to `out`: every name in it, however deep, is
// then nobody's doing, so root's writes through `out` refuse each link, naming the folder
// nobody may have put in the way, and root's files stay. Where nobody may not (root's
// closed folder, root's sticky folder as /tmp is) the links are root's own and written
// through.
TEST_F(PlacedNames, AFolderAnotherUserMayHaveMovedIntoTheWayHoldsNoTrustedLink) {
  const uid_t nobody = testing::SecondUser().pw_uid;
  const gid_t nogroup = testing::SecondUser().pw_gid;
  const FolderCase cases[] = {  // refusal: who may have put `out` there; nullptr: root alone
      {"nobodys", nobody, nogroup, 0755, "another user (nobody) may"},
      {"nobodys-sticky", nobody, nogroup, 01777, "another user (nobody) may"},
      {"roots-open", 0, 0, 0777, "other users may"},
      {"roots-sticky", 0, 0, 01777, nullptr},
      {"roots", 0, 0, 0755, nullptr},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string secret = RootsSecret(std::string(c.folder) + "-secret");
    const std::string settings = RootsSecret(std::string(c.folder) + "-settings");
    const std::string logs = Folder("private/" + std::string(c.folder) + "-logs", 0, 0, 0700);
    const std::string holder = Folder(c.folder, c.owner, c.group, c.mode);
    const std::string keep = Folder(std::string(c.folder) + "/keep/sub", 0, 0, 0755) + "/..";
    fs::create_symlink(secret, keep + "/sub/report.csv");
    ASSERT_EQ(::link(settings.c_str(), (keep + "/settings.ini").c_str()), 0);
    fs::create_directory_symlink(logs, keep + "/logs");
    const std::string out = holder + "/out";
    if (c.refusal != nullptr) {
      ASSERT_EQ(testing::RunAsSecondUser("mv \"" + holder + "/keep\" \"" + out + "\""), 0);
    } else {
      fs::rename(holder + "/keep", out);
    }

    const ReplaceFailure report = ReplaceFileContents(out + "/sub/report.csv", "the listing");
    const ReplaceFailure stored = ReplaceFileContents(out + "/settings.ini", "the settings");
    const WriteTarget log = OpenWriteTarget(out + "/logs/DebugLogs/x.log", MissingFolders::Made);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(report) << report.Text();
      EXPECT_FALSE(stored) << stored.Text();
      EXPECT_TRUE(log.Found()) << log.Refusal();
      EXPECT_EQ(ReadFile(secret), "the listing");
      EXPECT_EQ(ReadFile(settings), "the settings");
      continue;
    }
    const std::string where = "lies inside " + out + ", a folder " + c.refusal + " have put there";
    EXPECT_EQ(report.Text(), "Cannot write " + out + "/sub/report.csv: the symbolic link " + out +
                                 "/sub/report.csv is not followed: it " + where);
    EXPECT_EQ(stored.Text(), "Cannot replace " + out + "/settings.ini: it has other hard links and " + where);
    EXPECT_FALSE(log.Found());
    EXPECT_EQ(log.Refusal(), "the symbolic link " + out + "/logs is not followed: it " + where);
    EXPECT_EQ(ReadFile(secret), "root's secret");
    EXPECT_EQ(ReadFile(settings), "root's secret");
    EXPECT_TRUE(fs::is_empty(logs));
  }
}

// Settings found unreadable twice, with a name of the copies taken meanwhile by nobody's
// hard link to a file of root's: each copy keeps its own name, the next free one, and
// nothing that lay under a name is written.
TEST_F(PlacedNames, EachCopyKeptAsideTakesAFreeName) {
  const std::string held = Folder("held", testing::SecondUser().pw_uid, testing::SecondUser().pw_gid, 0755);
  const std::string settings = held + "/Veltrum3.ini";
  WriteFile(settings, std::string("first\0damage", 12));
  const KeptCopy first = KeepCopyBeside(settings, ".unreadable");
  EXPECT_EQ(first.path, settings + ".unreadable") << first.failure.English();

  const std::string secret = RootsSecret("script");
  MoveRootsOldHardLink(secret, settings + ".unreadable.2");
  WriteFile(settings, std::string("second\0damage", 13));
  const KeptCopy second = KeepCopyBeside(settings, ".unreadable");
  EXPECT_EQ(second.path, settings + ".unreadable.3") << second.failure.English();

  EXPECT_EQ(ReadFile(settings + ".unreadable"), std::string("first\0damage", 12));
  EXPECT_EQ(ReadFile(settings + ".unreadable.3"), std::string("second\0damage", 13));
  EXPECT_EQ(ReadFile(secret), "root's secret");
}

// The debug log in a folder nobody holds: nobody renames the run's file away, and root's
// old hard link into its name. Root's later lines go nowhere rather than into root's file.
TEST_F(PlacedNames, TheDebugLogWritesOnlyTheFileItsRunMade) {
  const uid_t nobody = testing::SecondUser().pw_uid;
  const gid_t nogroup = testing::SecondUser().pw_gid;
  const std::string config = Folder("config", nobody, nogroup, 0755);
  Folder("config/Veltrum3", nobody, nogroup, 0755);
  Folder("config/Veltrum3/DebugLogs", nobody, nogroup, 0755);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  InitDebugLog();
  DebugLogEnabled = true;
  DebugLog("root's first line");
  const std::string log = DebugLogFileName();
  EXPECT_NE(ReadFile(log).find("root's first line"), std::string::npos);
  const std::string secret = RootsSecret("log-secret");
  ASSERT_EQ(testing::RunAsSecondUser("mv \"" + log + "\" \"" + log + ".old\""), 0);
  MoveRootsOldHardLink(secret, log);
  DebugLog("root's second line");
  DebugLogEnabled = false;
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ReadFile(secret), "root's secret");
}

// The phase log a measured run appends to is named from outside, and the run may be
// root's: it appends neither through nobody's link nor into root's old hard link that
// nobody moved into the name, and says why on standard error; root's files stay. A file
// of root's own, or one the run makes in nobody's folder, takes the lines.
TEST_F(PlacedNames, ThePhaseLogAppendsOnlyWhereAWriteWould) {
  const std::string held = Folder("held", testing::SecondUser().pw_uid, testing::SecondUser().pw_gid, 0755);
  const std::string linked = RootsSecret("phases-linked");
  const std::string hardLinked = RootsSecret("phases-hard-linked");
  ASSERT_EQ(testing::RunAsSecondUser("ln -s \"" + linked + "\" \"" + held + "/link\""), 0);
  MoveRootsOldHardLink(hardLinked, held + "/hard-link");
  WriteFile(Path("roots-own"), "");
  struct Case {
    std::string file;
    const char* told;  // on standard error; nullptr: appended to
  };
  const Case cases[] = {
      {held + "/link", "the symbolic link $/held/link belongs to another user (nobody) and is not followed"},
      {held + "/hard-link", "it has other hard links and lies in a folder of another user (nobody)"},
      {held + "/new", nullptr},
      {Path("roots-own"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ::setenv("VELTRUM_PHASES", c.file.c_str(), 1);
    ::testing::internal::CaptureStderr();
    {
      TPhaseLog phases;
      EXPECT_EQ(phases.Active(), c.told == nullptr);
      phases.Mark("start");
    }
    const std::string told = ::testing::internal::GetCapturedStderr();
    if (c.told == nullptr) {
      EXPECT_EQ(told, "");
      EXPECT_TRUE(ReadFile(c.file).starts_with("phase start at ")) << ReadFile(c.file);
    } else {
      std::string expected = c.told;
      if (const std::size_t at = expected.find('$'); at != std::string::npos) expected.replace(at, 1, folder_.Path());
      EXPECT_EQ(told, "Veltrum: VELTRUM_PHASES: cannot append to " + c.file + ": " + expected + "\n");
    }
  }
  ::unsetenv("VELTRUM_PHASES");
  EXPECT_EQ(ReadFile(linked), "root's secret");
  EXPECT_EQ(ReadFile(hardLinked), "root's secret");
}

// A copy that must not replace (overwrite off) races a thread that makes the target once
// the copy is under way, its temporary file beside the target: whichever came first
// holds the name, the copy fails with EEXIST when the other did, and nothing is replaced.
TEST_F(PlacedNames, ACopyThatMayNotReplaceFailsWhenItsTargetIsMadeMeanwhile) {
  constexpr int kRounds = 20;
  const std::string from = Path("from");
  WriteFile(from, std::string(std::size_t(4) << 20, 'c'));
  const std::string work = Path("work");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string to = work + "/to";
    std::atomic<bool> done{false};
    bool made = false;
    std::thread other([&] {
      // Once the copy's temporary file is there, the copy has looked at its target.
      while (!done && std::distance(fs::directory_iterator(work), fs::directory_iterator()) == 0) {
      }
      const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      made = fd >= 0;
      if (made) {
        (void)!::write(fd, "theirs", 6);
        ::close(fd);
      }
    });
    errno = 0;
    const bool copied = CopyFileContents(from, to, false);
    const int error = errno;
    done = true;
    other.join();
    ASSERT_NE(copied, made) << "one of them holds the name";
    if (made) {
      EXPECT_EQ(error, EEXIST);
      EXPECT_EQ(ReadFile(to), "theirs");
    } else {
      EXPECT_EQ(fs::file_size(to), std::size_t(4) << 20);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1) << "no temporary left";
  }
}

}  // namespace
}  // namespace veltrum::platform
