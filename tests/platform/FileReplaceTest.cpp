// A replaced file stays the user's: its owner, group and mode are kept, also through a
// symbolic link; a file with a second hard link, or whose owner this process cannot
// give a new file, is written into instead, so every name keeps showing one file. A
// write that fails half-way leaves the old content either way.
//
// Giving a file to another user needs root, which the test run has; without it the
// cases that need it are skipped.
#include "platform/DataFile.h"
#include "platform/FileLock.h"
#include "platform/replacement/FileReplace.h"
#include "platform/Folders.h"
#include "platform/replacement/KeptCopy.h"
#include "platform/Files.h"
#include "platform/replacement/ReplacementTemporaries.h"
#include "platform/WriteTarget.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SecondUser.h"
#include "tests/support/StoppedChild.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestLoopDevice.h"
#include "tests/support/TestMount.h"

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using veltrum::testing::ReadFile;
using veltrum::testing::WriteFile;

constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12346;

// The id of a process that has ended.
pid_t WriterGone() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A process that began to replace a file, wrote part of it and waits there.
veltrum::testing::StoppedChild WriterInTheMiddle(const std::string& path) {
  return veltrum::testing::StoppedChild([&path](int ready) {
    FileReplacement replacement(path, 4);
    replacement.Write("half of an export");
    veltrum::testing::StoppedChild::StopHere(ready);
  });
}

// Replaces path by content in a child, traced through its system calls, and kills it
// with SIGKILL at its second read of the new content while it copies that into the
// target: by then one piece of the new content is in the target and the rest is not.
void KillWhileCopyingInto(const std::string& path, const std::string& content) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::raise(SIGSTOP);
    FileReplacement replacement(path, 0);
    replacement.Write(content);
    replacement.Commit();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, child, nullptr, long(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)), 0);
  bool reserved = false;
  int piecesRead = 0;
  while (piecesRead < 2) {
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended before its copy";
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info call{};
    ASSERT_GT(::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call), 0);
    if (call.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
    reserved = reserved || call.entry.nr == SYS_fallocate;
    if (reserved && call.entry.nr == SYS_pread64) ++piecesRead;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
}

struct Owned {
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
  ino_t inode;
};

Owned OwnedOf(const std::string& path) {
  struct stat facts {};
  EXPECT_EQ(::stat(path.c_str(), &facts), 0) << path;
  return {facts.st_uid, facts.st_gid, facts.st_mode & 07777, facts.st_nlink, facts.st_ino};
}

class FileReplaceOwnership : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  }
  std::string Path(const char* name) const { return folder_ / name; }
  // A file of the other user with the given mode.
  std::string UsersFile(const char* name, mode_t mode) const {
    const std::string path = Path(name);
    WriteFile(path, "old content");
    EXPECT_EQ(::chown(path.c_str(), kOtherUser, kOtherGroup), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  std::size_t EntriesLeft() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  testing::TempFolder folder_;
  const fs::path dir_ = folder_.Path();
};

// Root saves onto a user's file, by its name and through a link: the new file is the
// user's still, with the user's mode (a set-group-ID bit included, which a change of
// owner would clear if it came after the mode).
TEST_F(FileReplaceOwnership, AReplacedFileKeepsItsOwnerGroupAndMode) {
  const std::string direct = UsersFile("direct.csv", 0640);
  const std::string linked = UsersFile("linked.ini", 02660);
  fs::create_symlink(linked, Path("link.ini"));
  for (const auto& [written, replaced] : {std::pair{direct, direct}, std::pair{Path("link.ini"), linked}}) {
    SCOPED_TRACE(written);
    const ino_t before = OwnedOf(replaced).inode;
    FileReplacement replacement(written, 4);
    ASSERT_TRUE(replacement.Write("new content, longer than the buffer"));
    ASSERT_FALSE(replacement.Commit()) << replacement.Failure().Text();
    EXPECT_EQ(ReadFile(replaced), "new content, longer than the buffer");
    const Owned after = OwnedOf(replaced);
    EXPECT_EQ(after.owner, kOtherUser);
    EXPECT_EQ(after.group, kOtherGroup);
    EXPECT_EQ(after.mode, replaced == direct ? 0640u : 02660u);
    EXPECT_NE(after.inode, before) << "replaced whole, by a rename";
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  EXPECT_EQ(EntriesLeft(), 3u) << "no temporary file left";
}

// A file with a second name: both names go on showing the one file, with the new
// content; a write that fails half-way (a file-size limit, root included) leaves the
// old content under both.
TEST_F(FileReplaceOwnership, AFileWithASecondHardLinkIsWrittenIntoAndStaysShared) {
  const std::string first = UsersFile("first.csv", 0604);
  const std::string second = Path("second.csv");
  fs::create_hard_link(first, second);
  const ino_t inode = OwnedOf(first).inode;

  {
    const veltrum::testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Holds());
    EXPECT_TRUE(ReplaceFileContents(second, std::string(100000, 'x')));
  }
  EXPECT_EQ(ReadFile(first), "old content");
  EXPECT_EQ(ReadFile(second), "old content");

  // Shorter and longer content both come out whole: the file is cut to the new length.
  for (const std::string content : {"new", "a new content longer than the old one"}) {
    ASSERT_FALSE(ReplaceFileContents(second, content));
    EXPECT_EQ(ReadFile(first), content);
    EXPECT_EQ(ReadFile(second), content);
  }
  const Owned after = OwnedOf(first);
  EXPECT_EQ(after.inode, inode);
  EXPECT_EQ(after.links, 2u);
  EXPECT_EQ(after.owner, kOtherUser);
  EXPECT_EQ(after.mode, 0604u);
  EXPECT_EQ(EntriesLeft(), 2u) << "no temporary file left";
}

// A user who may write another user's file (through its group) but cannot give a new
// file that owner: the file is written into, and stays the other user's. Run in a child
// process that has given up root for a third user in the file's group.
TEST_F(FileReplaceOwnership, AnOwnerThatCannotBeKeptIsWrittenInto) {
  const std::string shared = UsersFile("shared.csv", 0664);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const gid_t groups[] = {kOtherGroup};
    const bool dropped = ::setgroups(1, groups) == 0 && ::setresgid(kOtherGroup + 1, kOtherGroup + 1, kOtherGroup + 1) == 0 &&
                         ::setresuid(kOtherUser + 2, kOtherUser + 2, kOtherUser + 2) == 0;
    if (!dropped) ::_exit(2);
    ::_exit(ReplaceFileContents(shared, "written by a group member") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(shared), "written by a group member");
  const Owned after = OwnedOf(shared);
  EXPECT_EQ(after.owner, kOtherUser);
  EXPECT_EQ(after.group, kOtherGroup);
  EXPECT_EQ(after.mode, 0664u);
  EXPECT_EQ(EntriesLeft(), 1u) << "no temporary file left";
}

// A link another user made is never followed by a write: not as the name written, not
// as a folder on the way, not as the second step of the writer's own link. The file
// behind it stays as it was, nothing is left in the folders, and the refusal names the
// link. The folder is not sticky, so the kernel's own rule for links would not stop it.
TEST_F(FileReplaceOwnership, AnotherUsersLinkIsNotFollowed) {
  const std::string rootFile = Path("root-only.conf");
  WriteFile(rootFile, "root's content");
  fs::create_directories(Path("root-dir"));
  auto usersLink = [&](const std::string& to, const char* name) {
    const std::string link = Path(name);
    fs::create_symlink(to, link);
    EXPECT_EQ(::lchown(link.c_str(), kOtherUser, kOtherGroup), 0);
    return link;
  };
  const std::string toFile = usersLink(rootFile, "report.csv");
  usersLink(Path("root-dir"), "users-dir");
  fs::create_symlink(toFile, Path("mine.csv"));  // root's own link to the user's link
  struct Case {
    std::string written;
    std::string namedLink;
  };
  for (const Case& c : {Case{toFile, toFile}, Case{Path("users-dir/new.csv"), Path("users-dir")},
                        Case{Path("mine.csv"), toFile}}) {
    SCOPED_TRACE(c.written);
    const ReplaceFailure failure = ReplaceFileContents(c.written, "export");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure.path, c.written);
    EXPECT_NE(failure.reason.find("symbolic link " + c.namedLink + " belongs to another user"), std::string::npos)
        << failure.reason;
    FileReplacement streamed(c.written, 16, StreamTargets::WrittenInto);
    EXPECT_FALSE(streamed.Write("export"));
    EXPECT_TRUE(streamed.Commit());
  }
  EXPECT_EQ(ReadFile(rootFile), "root's content");
  EXPECT_TRUE(fs::is_empty(Path("root-dir")));
  EXPECT_EQ(EntriesLeft(), 5u) << "nothing written beside them";

  // Root's links are followed by root's writes, and the user's by the user's own, in a
  // folder of theirs where only they can have put them.
  fs::create_symlink(rootFile, Path("roots-link.conf"));
  EXPECT_FALSE(ReplaceFileContents(Path("roots-link.conf"), "root's new content"));
  EXPECT_EQ(ReadFile(rootFile), "root's new content");
  const std::string usersFile = UsersFile("users.csv", 0644);
  ::unlink(toFile.c_str());
  usersLink(usersFile, "report.csv");
  ASSERT_EQ(::chown(dir_.c_str(), kOtherUser, kOtherGroup), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(kOtherGroup, kOtherGroup, kOtherGroup) == 0 &&
                         ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0;
    ::_exit(!dropped ? 2 : ReplaceFileContents(toFile, "the user's export") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(usersFile), "the user's export");
}

// Root's own old link, where another user can have renamed it into the name root
// writes (a rename needs rights on the folders alone): not followed by a write, a copy,
// a read of settings or a folder made on the way, and refused for where it lies: the
// link is root's, the folder is the other user's.
// A sticky folder is such a place too: its bit keeps others from renaming what is not
// theirs inside it, not from moving root's link in from a folder of theirs. Where no one
// else can have put it (root's folder closed to others' writes) it is followed. Nobody
// moves the links into place wherever nobody may.
TEST_F(FileReplaceOwnership, RootsLinkWhereAnotherUserCanHaveMovedItIsNotFollowed) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs the user nobody and setpriv";
  folder_.OpenToOthers();
  const uid_t nobody = testing::SecondUser().pw_uid;
  const gid_t nogroup = testing::SecondUser().pw_gid;
  fs::create_directories(Path("private"));
  const std::string secret = Path("private/secret");
  const std::string secrets = Path("private/secrets");
  struct Case {
    const char* folder;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool movedByNobody;   // else root made the links in place
    const char* refusal;  // nullptr: followed
  };
  const Case cases[] = {
      {"nobodys", nobody, 0, 0755, true, "lies in a folder of another user (nobody)"},
      {"nobodys-sticky", nobody, 0, 01777, true, "lies in a folder of another user (nobody)"},
      {"open", 0, 0, 0777, true, "lies in a folder other users may write"},
      {"group-writable", 0, 0, 0775, false, "lies in a folder other users may write"},
      {"roots-sticky", 0, 0, 01777, true, "lies in a folder other users may write"},
      {"roots-sticky-for-nogroup", 0, nogroup, 01770, true, "lies in a folder other users may write"},
      {"roots", 0, 0, 0755, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    WriteFile(secret, "root's secret");
    fs::create_directories(secrets);
    const std::string folder = Path(c.folder);
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    const std::string report = folder + "/report.csv";
    const std::string logs = folder + "/logs";
    if (c.movedByNobody) {
      const std::string old = Path("old");  // nobody's, where root made its links long ago
      fs::create_directories(old);
      ASSERT_EQ(::chown(old.c_str(), nobody, 0), 0);
      fs::create_symlink(secret, old + "/rootlink");
      fs::create_symlink(secrets, old + "/rootfolder");
      ASSERT_EQ(testing::RunAsSecondUser("mv \"" + old + "/rootlink\" \"" + report + "\" && mv \"" + old +
                                         "/rootfolder\" \"" + logs + "\""),
                0);
    } else {
      fs::create_symlink(secret, report);
      fs::create_symlink(secrets, logs);
    }
    ASSERT_EQ(LinkStatusOf(report).owner, 0u) << "root's link";

    WriteFile(Path("backup-source"), "a backup");
    const bool copied = CopyFileContents(Path("backup-source"), report, true);
    EXPECT_EQ(ReadFile(secret), c.refusal == nullptr ? "a backup" : "root's secret");
    EXPECT_EQ(copied, c.refusal == nullptr);
    const ReplaceFailure written = ReplaceFileContents(report, "the listing");
    std::string bytes;
    const DataFileFailure read = ReadDataFile(report, bytes, UINT64_MAX, LinksFollowed::Trusted);
    const WriteTarget made = OpenWriteTarget(logs + "/DebugLogs/x.log", MissingFolders::Made);
    if (c.refusal == nullptr) {
      EXPECT_FALSE(written) << written.Text();
      EXPECT_EQ(ReadFile(secret), "the listing");
      EXPECT_EQ(read, DataFileFailure::None);
      EXPECT_TRUE(made.Found()) << made.Refusal();
    } else {
      ASSERT_TRUE(written);
      EXPECT_EQ(written.reason, "the symbolic link " + report + " is not followed: it " + c.refusal);
      EXPECT_EQ(ReadFile(secret), "root's secret");
      EXPECT_EQ(read, DataFileFailure::ForeignLink);
      EXPECT_FALSE(made.Found());
      EXPECT_EQ(made.Refusal(), "the symbolic link " + logs + " is not followed: it " + c.refusal);
      EXPECT_TRUE(fs::is_empty(secrets));
    }
    fs::remove_all(secrets);
  }
}

// Where a write lands is walked name by name: "..", relative links, links to links and
// folders reached through links all lead where the kernel would lead; a link to nothing
// is refused, as is a loop.
TEST_F(FileReplaceOwnership, OwnLinksLeadWhereTheKernelWould) {
  fs::create_directories(Path("a/b"));
  fs::create_symlink("../a/b", Path("a/up-and-down"));
  fs::create_symlink("up-and-down/file.txt", Path("a/relative-link"));
  fs::create_symlink(Path("a/relative-link"), Path("chain"));
  fs::create_symlink("a/b/none.txt", Path("dangling"));
  fs::create_symlink("loop", Path("loop"));
  for (const std::string& written :
       {Path("a/b/file.txt"), Path("chain"), Path("a/relative-link"), Path("a/up-and-down/../b/./file.txt")}) {
    SCOPED_TRACE(written);
    const std::string content = "through " + written;
    ASSERT_FALSE(ReplaceFileContents(written, content)) << ReplaceFileContents(written, content).Text();
    EXPECT_EQ(ReadFile(Path("a/b/file.txt")), content);
  }
  EXPECT_TRUE(fs::is_symlink(Path("chain")));
  for (const char* name : {"dangling", "loop", "a/b/file.txt/x", "missing/x.csv", "a/.."}) {
    EXPECT_TRUE(ReplaceFileContents(Path(name), "x")) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("a/b")), fs::directory_iterator()), 1) << "no temporary left";
}

// A writer killed half-way leaves its hidden temporary file; the next write to that
// folder removes it, and only what a writer that is gone left: a temporary of a writer
// still running, one of another user and files that only look alike stay.
TEST_F(FileReplaceOwnership, TheNextWriteRemovesWhatAKilledWriterLeft) {
  WriteFile(Path("report.csv"), "last good export");
  // Each writes half of an export and waits; the second is killed there.
  const veltrum::testing::StoppedChild running = WriterInTheMiddle(Path("report.csv"));
  veltrum::testing::StoppedChild killed = WriterInTheMiddle(Path("report.csv"));
  killed.Kill();
  ASSERT_EQ(EntriesLeft(), 3u) << "a temporary file beside the export for each writer";
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(dir_)) before.insert(entry.path().filename().string());
  // Look-alikes: not this program's names, a user's notes, another user's temporary.
  const std::string othersTemporary = ".veltrum-" + std::to_string(WriterGone()) + "-AbCdEf.x";
  const std::vector<std::string> lookAlikes = {".report.csv.AbCdEf", ".veltrum-notes.txt", ".veltrum-12x-AbCdEf.txt",
                                               othersTemporary,
                                               ".veltrum-0" + std::to_string(WriterGone()) + "-AbCdEf.x"};
  for (const std::string& name : lookAlikes) WriteFile(Path(name.c_str()), "keep");
  ASSERT_EQ(::chown(Path(othersTemporary.c_str()).c_str(), kOtherUser, kOtherGroup), 0);

  ASSERT_FALSE(ReplaceFileContents(Path("other.csv"), "another export"));
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
  EXPECT_EQ(ReadFile(Path("report.csv")), "last good export");
  EXPECT_EQ(left.size(), 8u) << "one temporary removed";
  for (const std::string& kept : lookAlikes) EXPECT_TRUE(left.contains(kept)) << kept;
  EXPECT_TRUE(left.contains("other.csv"));
  std::size_t temporariesLeft = 0;
  for (const std::string& name : before) temporariesLeft += left.contains(name) && name != "report.csv";
  EXPECT_EQ(temporariesLeft, 1u) << "the running writer's stays";
  EXPECT_EQ(WriterOfTemporary(".veltrum-" + std::to_string(running.Id()) + "-AbCdEf.x"), running.Id());
  // A temporary file kept on purpose (it holds the only whole copy of new content) takes
  // a name no later write removes.
  const std::string kept = KeptTemporaryName(".veltrum-77-AbCdEf.report.csv", "report.csv");
  EXPECT_EQ(kept, ".report.csv.AbCdEf");
  EXPECT_FALSE(WriterOfTemporary(kept));
}

// A drive plugged in again often comes back under another device: what a writer killed
// on it left is still the next write's there to remove.
TEST_F(FileReplaceOwnership, TheNextWriteRemovesWhatAKilledWriterLeftOnADriveBackUnderAnotherDevice) {
  const testing::TestLoopDevice first;
  const testing::TestLoopDevice second;
  if (!first.Error().empty() || !second.Error().empty()) GTEST_SKIP() << first.Error() << second.Error();
  const std::string drive = Path("drive.img");
  if (const std::string error = testing::MakeExt4Image(drive); !error.empty()) GTEST_SKIP() << error;
  const std::string media = Path("media");
  fs::create_directory(media);
  const auto namesOnTheDrive = [&media] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(media)) names.insert(entry.path().filename().string());
    return names;
  };
  auto plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{drive, first.Path()});
  ASSERT_EQ(plugged->Error(), "");
  WriteFile(media + "/report.csv", "last good export");
  veltrum::testing::StoppedChild killed = WriterInTheMiddle(media + "/report.csv");
  killed.Kill();
  ASSERT_EQ(namesOnTheDrive().size(), 3u) << "the drive's lost+found, the export and a temporary beside it";

  plugged.reset();
  plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{drive, second.Path()});
  ASSERT_EQ(plugged->Error(), "");
  ASSERT_FALSE(ReplaceFileContents(media + "/other.csv", "another export"));
  EXPECT_EQ(namesOnTheDrive(), (std::set<std::string>{"lost+found", "other.csv", "report.csv"}));
  EXPECT_EQ(ReadFile(media + "/report.csv"), "last good export");
}

// A name alone never makes a file the program's own: the owner of a folder may rename
// any file in it, root's too, to a temporary's or a whole copy's name. Root's next write
// there neither removes such a file nor says a write of its was cut short.
TEST_F(FileReplaceOwnership, ANameAloneNeverMakesAFileTheProgramsOwn) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs the user nobody and setpriv";
  folder_.OpenToOthers();
  const std::string held = Path("held");
  fs::create_directory(held);
  ASSERT_EQ(::chown(held.c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
  const std::string gone = std::to_string(WriterGone());
  const std::map<std::string, std::string> renamed = {{"notes", ".veltrum-" + gone + "-AbCdEf.notes"},
                                                      {"copy", ".veltrum-whole-" + gone + "-AbCdEf.out.csv"}};
  for (const auto& [file, name] : renamed) {
    WriteFile(held + "/" + file, "root's " + file);
    ASSERT_EQ(testing::RunAsSecondUser("mv \"" + held + "/" + file + "\" \"" + held + "/" + name + "\""), 0);
  }
  EXPECT_FALSE(ReplaceFileContents(held + "/out.csv", "an export"));
  EXPECT_TRUE(WholeCopiesLeftBeside(held + "/out.csv").empty());
  for (const auto& [file, name] : renamed) {
    ASSERT_TRUE(fs::exists(held + "/" + name)) << name;
    EXPECT_EQ(ReadFile(held + "/" + name), "root's " + file);
  }
}

// What the program reads, locks, logs to or makes where another user may hold a folder
// keeps the rule of its writes: another user's link is not followed. A copy kept aside
// lies beside the file it copies, behind the user's own link too, and is as open as it.
TEST_F(FileReplaceOwnership, ReadsLocksFoldersAndKeptCopiesKeepTheRuleOfWrites) {
  fs::create_directories(Path("root-dir"));
  const std::string rootFile = Path("roots.conf");
  WriteFile(rootFile, "root's notes");
  for (const auto& [name, to] : {std::pair{"lock", Path("root-dir/lock")}, std::pair{"settings.ini", rootFile},
                                  std::pair{"logs", Path("root-dir")}}) {
    fs::create_symlink(to, Path(name));
    ASSERT_EQ(::lchown(Path(name).c_str(), kOtherUser, kOtherGroup), 0);
  }
  errno = 0;
  EXPECT_FALSE(OpenLockFile(Path("lock"), true));
  EXPECT_EQ(errno, EACCES);
  EXPECT_FALSE(OpenLockFile(Path("logs/VeltrumMutex.lock"), true));
  EXPECT_FALSE(MakeFolders(Path("logs/DebugLogs")));
  EXPECT_FALSE(OpenWriteTarget(Path("logs/deeper/x.log"), MissingFolders::Made).Found());
  std::string bytes;
  EXPECT_EQ(ReadDataFile(Path("settings.ini"), bytes, UINT64_MAX, LinksFollowed::Trusted),
            DataFileFailure::ForeignLink);
  EXPECT_EQ(ReadDataFile(Path("settings.ini"), bytes), DataFileFailure::None) << "a file the user named";
  const KeptCopy refused = KeepCopyBeside(Path("settings.ini"), ".unreadable");
  EXPECT_TRUE(refused.path.empty());
  EXPECT_NE(refused.failure.English().find("belongs to another user"), std::string::npos) << refused.failure.English();
  EXPECT_TRUE(fs::is_empty(Path("root-dir")));
  EXPECT_EQ(EntriesLeft(), 5u) << "nothing made beside them";

  fs::create_directories(Path("private"));
  WriteFile(Path("private/secret"), "root's secret");
  ASSERT_EQ(::chmod(Path("private/secret").c_str(), 0640), 0);
  fs::create_symlink(Path("private/secret"), Path("mine.ini"));
  const KeptCopy kept = KeepCopyBeside(Path("mine.ini"), ".unreadable");
  EXPECT_EQ(kept.path, Path("private/secret.unreadable")) << kept.failure.English();
  EXPECT_EQ(ReadFile(kept.path), "root's secret");
  EXPECT_EQ(OwnedOf(kept.path).mode, 0640u);
  EXPECT_EQ(EntriesLeft(), 7u) << "nothing copied out of the folder";
}

// A writer killed while it copies new content into a target with a second hard link
// leaves the target cut; the whole new content stays beside it, no later write removes
// it, and whoever writes into that folder next can say where it is.
TEST_F(FileReplaceOwnership, AWholeCopyCutShortIsKeptAndNamed) {
  const std::string target = Path("report.csv");
  WriteFile(target, "last good export");
  ASSERT_EQ(::link(target.c_str(), Path("second-name.csv").c_str()), 0);
  const std::string content(std::size_t(3) << 20, 'n');  // three pieces of the copy
  KillWhileCopyingInto(target, content);
  const std::string cut = ReadFile(target);
  ASSERT_TRUE(cut.starts_with("nnnn") && cut != content) << "the target is cut";

  ASSERT_FALSE(ReplaceFileContents(Path("other.csv"), "another export"));
  std::vector<std::string> whole;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (ReadFile(entry.path().string()) == content) whole.push_back(entry.path().string());
  }
  ASSERT_EQ(whole.size(), 1u) << "the whole copy is still there";
  const std::vector<LeftWholeCopy> left = WholeCopiesLeftBeside(Path("other.csv"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].copy, whole[0]);
  EXPECT_EQ(left[0].target, target);
  EXPECT_NE(left[0].Text().English().find(whole[0]), std::string::npos) << left[0].Text().English();
}

}  // namespace
}  // namespace veltrum::platform
