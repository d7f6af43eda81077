// The private folders a delete sets entries aside in: nothing else is ever taken for
// one, two deletes at once never share one, a delete killed at any step loses nothing
// and the next run finishes what it left, and a limit of open files is named, never
// mistaken for a change on the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/Trash.h"

#include "tests/platform/desktop/DeletesInChildren.h"
#include "tests/platform/desktop/SeenPathSupport.h"
#include "tests/support/FileContents.h"
#include "tests/support/KilledAtStep.h"
#include "tests/support/SecondUser.h"
#include "tests/support/TestLoopDevice.h"
#include "tests/support/TestMount.h"
#include "tests/support/TempFolder.h"

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::SeenNow;
using testing::TempFolder;
using testing::WriteFile;

// The test's own records folder, inherited by the children it starts.
class SetAside : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_STATE_HOME", (temp_ / "state").c_str(), 1); }

  // Every regular file below `folder` by its path below it, with what it holds.
  static std::map<std::string, std::string> FilesBelow(const std::string& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files[fs::relative(entry.path(), folder)] = ReadFile(entry.path());
    }
    return files;
  }
  // The private folders below `folder`.
  static std::vector<std::string> AsidesBelow(const std::string& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with(kSetAsidePrefix)) found.push_back(entry.path());
    }
    return found;
  }
  std::size_t RecordsLeft() const {
    const std::string records = temp_ / "state/Veltrum3/work";
    if (!fs::exists(records)) return 0;
    return std::distance(fs::directory_iterator(records), fs::directory_iterator());
  }
  static std::string Text(const std::vector<DeletionFailure>& failures) {
    std::string text;
    for (const DeletionFailure& failure : failures) text += failure.path + ": " + failure.reason.English() + "\n";
    return text;
  }
  // Kills a delete of `chosen` as it removes it from the private folder it set it aside
  // in, and a move of the file trashed.txt of the drive's root `drive` to the Trash as it
  // moves it: the information file that move made (none where a kill missed its step).
  std::string KillADeleteAndAMoveToTheTrash(const SeenPath& chosen, const std::string& drive) const {
    const auto firstRemoval = [](const testing::SystemCall& call) { return call.number == SYS_unlinkat; };
    const auto theMove = [](const testing::SystemCall& call) { return call.number == SYS_renameat2; };
    const SeenPath trashed = SeenNow(drive, "trashed.txt");
    const std::string data = temp_ / "data";
    const auto killed = [](const std::function<void()>& work, const auto& step) {
      return testing::RunKilledAtStep(work, step, 1) == testing::StepOutcome::Killed;
    };
    if (!killed([&chosen] { DeleteAsSeen(chosen); }, firstRemoval) ||
        !killed([&] { MoveToTrashAsSeen(trashed, data); }, theMove)) {
      return {};
    }
    return drive + "/.Trash-" + std::to_string(::getuid()) + "/info/trashed.txt.trashinfo";
  }
  // Each file below `folder` lies where it lay in `tree`, whole.
  static void ExpectWhereItLay(const std::string& folder, const std::map<std::string, std::string>& tree) {
    for (const auto& [path, content] : FilesBelow(folder)) {
      EXPECT_TRUE(tree.contains(path) && tree.at(path) == content) << path;
    }
  }

  TempFolder temp_;
};

// Another user who owns a folder may rename anything in it to any name, and the user
// may name their own folder like a private one: neither is ever emptied, moved out of
// or removed by a delete beside it, nor used to set anything aside in.
TEST_F(SetAside, NothingNamedLikeAPrivateFolderIsTakenForOne) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  temp_.OpenToOthers();
  const std::string shared = temp_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
  struct Case {
    const char* what;
    const char* name;
    mode_t mode;
    bool renamedInByOther;
  };
  const std::string fresh = std::string(kSetAsidePrefix) + "1-AbCdEfGh";
  const Case cases[] = {
      {"root's closed folder renamed in by the other user", ".veltrum-deleting-0", 0700, true},
      {"root's open folder renamed in by the other user", fresh.c_str(), 0777, true},
      {"the user's own folder of that name", ".veltrum-deleting-0", 0700, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string place = c.renamedInByOther ? shared : temp_ / "own";
    fs::create_directories(place + "/roots");
    ASSERT_EQ(::chmod((place + "/roots").c_str(), c.mode), 0);
    WriteFile(place + "/roots/only-root", "root's secret");
    ASSERT_EQ(::chmod((place + "/roots/only-root").c_str(), 0600), 0);
    const std::string named = place + "/" + c.name;
    if (c.renamedInByOther) {
      ASSERT_EQ(testing::RunAsSecondUser("mv \"" + place + "/roots\" \"" + named + "\""), 0);
    } else {
      fs::rename(place + "/roots", named);
    }
    WriteFile(place + "/x.txt", "to delete");

    const std::vector<DeletionFailure> failures = DeleteAsSeen(SeenNow(place, "x.txt"));
    const std::vector<DeletionFailure> finished = FinishInterruptedWork();
    EXPECT_TRUE(failures.empty()) << Text(failures);
    EXPECT_TRUE(finished.empty()) << Text(finished);
    EXPECT_FALSE(fs::exists(place + "/x.txt"));
    EXPECT_EQ(FilesBelow(place),
              (std::map<std::string, std::string>{{std::string(c.name) + "/only-root", "root's secret"}}));
    struct stat facts {};
    ASSERT_EQ(::stat(named.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, c.mode);
    EXPECT_EQ(AsidesBelow(place), std::vector<std::string>{named}) << "no private folder left beside it";
    fs::remove_all(named);
  }
}

// Two deletes at once, in one folder, one inside what the other deletes, or both of one
// folder both scans saw: each has a folder of its own and finishes what it was asked,
// round after round, and neither tells of an entry the other took first.
TEST_F(SetAside, TwoDeletesAtOnceEachFinishWhatTheyWereAsked) {
  constexpr int kFiles = 2000;
  constexpr int kRounds = 3;
  enum class Asked { FilesOfOneFolder, OneInsideTheOther, TheSameFolder };
  for (const Asked asked : {Asked::FilesOfOneFolder, Asked::OneInsideTheOther, Asked::TheSameFolder}) {
    const bool nested = asked == Asked::OneInsideTheOther;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("case " + std::to_string(int(asked)) + ", round " + std::to_string(round));
      const std::string work = temp_ / "work";
      const std::string inner = nested ? work + "/d/sub" : work + "/d";
      fs::create_directories(inner);
      std::vector<SeenPath> first;
      std::vector<SeenPath> second;
      for (int i = 0; i < kFiles; ++i) {
        const std::string number = std::to_string(10000 + i);
        WriteFile(inner + "/a" + number, "a");
        WriteFile(work + "/d/b" + number, "b");
        if (asked == Asked::TheSameFolder) WriteFile(work + "/d/s" + std::to_string(i % 40) + "/c" + number, "c");
        first.push_back(SeenNow(work, (nested ? "d/sub/a" : "d/a") + number));
        if (asked == Asked::FilesOfOneFolder) second.push_back(SeenNow(work, "d/b" + number));
      }
      if (asked != Asked::FilesOfOneFolder) second.push_back(SeenNow(work, "d"));
      if (asked == Asked::TheSameFolder) first = second;

      const std::vector<std::string> told =
          testing::DeleteAtOnce(first, second, [] { return true; }, temp_ / "state/Veltrum3/work");
      // What the outer delete took first is gone, as the inner one was asked too.
      EXPECT_EQ(told[0], "") << "the first";
      EXPECT_EQ(told[1], "") << "the second";
      EXPECT_TRUE(asked != Asked::FilesOfOneFolder ? !fs::exists(work + "/d") : fs::is_empty(work + "/d"));
      EXPECT_EQ(FilesBelow(work), (std::map<std::string, std::string>{}));
      EXPECT_EQ(AsidesBelow(work), std::vector<std::string>{});
      EXPECT_EQ(RecordsLeft(), 0u);
      fs::remove_all(work);
    }
  }
}

// Whoever may write a folder may give any number of entries in it the names of private
// folders, before the scan or after it. A delete of that folder costs what a delete of it
// with plain names costs: the system calls each makes are counted, as root deletes what
// the other user made (or leaves what the scan did not see), in a state folder where no
// delete has left a record yet.
TEST_F(SetAside, NamesOfPrivateFoldersCostADeleteNothing) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  constexpr int kFolders = 400;
  const std::string plain = "plain-name-";
  const std::string likePrivate(kSetAsidePrefix);
  temp_.OpenToOthers();
  // On a file system in memory where one can be had: the calls are counted, not timed.
  fs::create_directory(temp_ / "memory");
  const testing::TestMount memory(temp_ / "memory");
  for (const bool madeAfterTheScan : {false, true}) {
    SCOPED_TRACE(madeAfterTheScan ? "made after the scan" : "seen by the scan");
    std::map<std::string, long> calls;
    for (const std::string& prefix : {plain, likePrivate}) {
      const std::string work = temp_ / ("memory/work-" + prefix);
      fs::create_directory(work);
      fs::permissions(work, fs::perms::all);
      setenv("XDG_STATE_HOME", (temp_ / ("state-" + std::to_string(madeAfterTheScan) + prefix)).c_str(), 1);
      const SeenPath before = SeenNow(temp_ / "memory", fs::path(work).filename());
      ASSERT_EQ(testing::RunAsSecondUser("cd \"" + work + "\" && i=0; while [ $i -lt " + std::to_string(kFolders) +
                                         " ]; do mkdir \"" + prefix + "$i-AbCdEfGh\"; i=$((i+1)); done"),
                0);
      const SeenPath seen = madeAfterTheScan ? before : SeenNow(temp_ / "memory", fs::path(work).filename());
      const std::optional<long> count =
          testing::CountSystemCalls([&seen] { DeleteAsSeen(seen); }, [](const testing::SystemCall&) { return true; });
      ASSERT_TRUE(count) << "the delete could not be traced";
      EXPECT_EQ(fs::exists(work), madeAfterTheScan) << prefix;
      calls[prefix] = *count;
      fs::remove_all(work);
    }
    EXPECT_LT(double(calls[likePrivate]) / double(calls[plain]), 1.2)
        << calls[likePrivate] << " system calls against " << calls[plain];
  }
}

// A big delete killed near its end leaves a big record. The next run finishes it in time
// that grows with the record, not with its square: the processor time per line of the
// record finishing takes, for a record eight times the size of another.
TEST_F(SetAside, FinishingAKilledDeleteTakesTimeInProportionToItsRecord) {
  const std::string records = temp_ / "state/Veltrum3/work";
  std::vector<double> perLine;
  for (const std::uint64_t recordBytes : {300'000u, 2'400'000u}) {
    SCOPED_TRACE("a record of " + std::to_string(recordBytes) + " bytes");
    // Twice the folders the record grows to this size in, each holding a file: the
    // record of each folder it works in is some 600 bytes. On a file system in memory
    // where one can be had, so that the time goes to the record rather than the disk.
    const std::string work = temp_ / ("work" + std::to_string(perLine.size()));
    fs::create_directory(work);
    const testing::TestMount memory(work);
    for (std::uint64_t folder = 0; folder < 2 * recordBytes / 600; ++folder) {
      WriteFile(work + "/folder" + std::to_string(folder) + "/file", "f");
    }
    const SeenPath seen = SeenNow(temp_.Path(), fs::path(work).filename());
    // Killed as its record grows past the size: the kernel stops the write at the limit
    // on the size of the files the delete writes, and the signal it raises ends it. A
    // check from outside could come round too late under load, after the delete had
    // ended, or list the record under the name it is made with and measure it after
    // the delete had renamed it.
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit limit{recordBytes, recordBytes};
      std::signal(SIGXFSZ, [](int) { ::raise(SIGKILL); });
      if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) DeleteAsSeen(seen);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "killed before it ended";
    std::size_t lines = 0;
    for (const auto& entry : fs::directory_iterator(records)) {
      const std::string text = ReadFile(entry.path());
      lines += std::size_t(std::count(text.begin(), text.end(), '\n'));
    }

    timespec before{};
    timespec after{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    const std::vector<DeletionFailure> told = FinishInterruptedWork();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    EXPECT_TRUE(told.empty()) << Text(told);
    EXPECT_EQ(RecordsLeft(), 0u);
    EXPECT_EQ(AsidesBelow(work), std::vector<std::string>{});
    const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) * 1e-9;
    perLine.push_back(seconds / double(lines));
  }
  ASSERT_EQ(perLine.size(), 2u);
  EXPECT_LT(perLine[1] / perLine[0], 3.0) << "seconds per line: " << perLine[0] << ", " << perLine[1];
}

// A delete killed at any step of its work (the memory killer, a crash, a power cut that
// keeps the disk) loses nothing and hides nothing for long: what it had set aside is
// finished by the next run, or by a delete of the folder that holds it, whether that
// delete's scan came before the kill or after.
TEST_F(SetAside, ADeleteKilledAtAnyStepIsFinishedByWhatComesNext) {
  enum class Next { NextRun, DeleteOfTheFolderScannedAfter, DeleteOfTheFolderScannedBefore };
  const std::string work = temp_ / "work";
  const std::map<std::string, std::string> tree = {
      {"d/a", "a"}, {"d/b", "b"}, {"d/sub/c", "c"}, {"d/sub/e", "e"}, {"x.txt", "x"}, {"keep.txt", "keep"}};
  for (const Next next : {Next::NextRun, Next::DeleteOfTheFolderScannedAfter, Next::DeleteOfTheFolderScannedBefore}) {
    for (int step = 1;; ++step) {
      SCOPED_TRACE("what follows " + std::to_string(int(next)) + ", killed at step " + std::to_string(step));
      for (const auto& [path, content] : tree) WriteFile(work + "/" + path, content);
      const std::vector<SeenPath> selected = {SeenNow(work, "d"), SeenNow(work, "x.txt")};
      const SeenPath before = SeenNow(temp_.Path(), "work");
      const testing::StepOutcome outcome = testing::RunKilledAtStep(
          [&selected] { DeleteAsSeen(selected); }, testing::ChangesFiles, step);
      ASSERT_NE(outcome, testing::StepOutcome::Untraced);
      if (outcome == testing::StepOutcome::Finished) {
        EXPECT_GT(step, 20) << "every step of a delete was tried";
        break;
      }
      if (next == Next::NextRun) {
        const std::vector<DeletionFailure> told = FinishInterruptedWork();
        EXPECT_TRUE(told.empty()) << Text(told);
        ExpectWhereItLay(work, tree);  // whatever is left lies where it lay, whole; nothing else went
        EXPECT_EQ(ReadFile(work + "/keep.txt"), "keep");
      } else {
        const SeenPath parent = next == Next::DeleteOfTheFolderScannedAfter ? SeenNow(temp_.Path(), "work") : before;
        const std::vector<DeletionFailure> failures = DeleteAsSeen(parent);
        EXPECT_TRUE(failures.empty()) << Text(failures);
        EXPECT_FALSE(fs::exists(work));
      }
      EXPECT_EQ(AsidesBelow(temp_.Path()), std::vector<std::string>{});
      EXPECT_TRUE(FinishInterruptedWork().empty());
      EXPECT_EQ(RecordsLeft(), 0u);
      if (HasFailure()) return;
      fs::remove_all(work);
    }
  }
}

// What a killed delete left that is not what it chose (another item that took a
// name in the instant of its move) goes back where it came from; what cannot go back,
// for its name is taken there now, is named where it lies until it can.
TEST_F(SetAside, WhatAKilledDeleteDidNotChooseGoesBackOrIsTold) {
  const std::string work = temp_ / "work";
  WriteFile(work + "/chosen.txt", "chosen");
  WriteFile(work + "/taken.txt", "made since");
  const SeenPath chosen = SeenNow(work, "chosen.txt");
  // Killed as it removes what it had moved aside.
  const auto firstRemoval = [](const testing::SystemCall& call) { return call.number == SYS_unlinkat; };
  ASSERT_EQ(testing::RunKilledAtStep([&chosen] { DeleteAsSeen(chosen); }, firstRemoval, 1),
            testing::StepOutcome::Killed);
  const std::vector<std::string> asides = AsidesBelow(work);
  ASSERT_EQ(asides.size(), 1u);
  ASSERT_EQ(ReadFile(asides[0] + "/chosen.txt"), "chosen");
  // What a swap in that instant would have moved there instead.
  WriteFile(asides[0] + "/lost.txt", "lost");
  WriteFile(asides[0] + "/taken.txt", "set aside");

  const std::vector<DeletionFailure> told = FinishInterruptedWork();
  std::vector<std::string> lines;
  for (const DeletionFailure& line : told) lines.push_back(line.path + ": " + line.reason.English());
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{asides[0] + "/taken.txt: an interrupted delete set it aside here, and it "
                                                        "cannot go back (File exists)",
                                              work + "/lost.txt: an interrupted delete had set it aside; it was put back"}));
  EXPECT_FALSE(fs::exists(asides[0] + "/chosen.txt"));
  EXPECT_FALSE(fs::exists(work + "/chosen.txt"));
  EXPECT_EQ(ReadFile(work + "/lost.txt"), "lost");
  EXPECT_EQ(ReadFile(work + "/taken.txt"), "made since");
  EXPECT_EQ(ReadFile(asides[0] + "/taken.txt"), "set aside");
  fs::remove(work + "/taken.txt");
  EXPECT_EQ(Text(FinishInterruptedWork()),
            work + "/taken.txt: an interrupted delete had set it aside; it was put back\n");
  EXPECT_EQ(FilesBelow(work), (std::map<std::string, std::string>{{"lost.txt", "lost"}, {"taken.txt", "set aside"}}));
  EXPECT_EQ(RecordsLeft(), 0u);
}

// A delete killed as it removed root's file that it had set aside, in a folder another
// user owns, who then takes the private folder away, or the folder holding it (putting
// another in its place, or root removing it and making it anew): the next run tells
// where the entry was set aside and that it was not found, once, drops the record, and
// leaves alone whatever lies anywhere else.
TEST_F(SetAside, WhatAnInterruptedDeleteSetAsideAndIsNotFoundIsTold) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  temp_.OpenToOthers();
  struct Case {
    const char* what;
    const char* command;   // in the folder that held the file
    bool byRoot;           // else by nobody
    const char* movedTo;   // where the private folder lies then, below the top; nullptr: nowhere
  };
  const Case cases[] = {
      {"the private folder renamed by its folder's owner", "mv .veltrum-deleting-* hidden", false, "shared/hidden"},
      {"its folder renamed by the owner of the folder above", "cd .. && mv shared moved", false, "moved/ASIDE"},
      {"its folder replaced by the owner of the folder above", "cd .. && mv shared moved && mkdir shared", false,
       "moved/ASIDE"},
      {"its folder removed and made anew by the user", "cd .. && mkdir anew && rm -r shared && mv anew shared", true,
       nullptr},
  };
  const auto firstRemoval = [](const testing::SystemCall& call) { return call.number == SYS_unlinkat; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string top = temp_ / "top";
    const std::string shared = top + "/shared";
    fs::create_directories(shared);
    for (const std::string& folder : {top, shared}) {
      ASSERT_EQ(::chown(folder.c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
    }
    WriteFile(shared + "/chosen.txt", "root's");
    ASSERT_EQ(::chmod((shared + "/chosen.txt").c_str(), 0600), 0);
    const SeenPath chosen = SeenNow(shared, "chosen.txt");
    ASSERT_EQ(testing::RunKilledAtStep([&chosen] { DeleteAsSeen(chosen); }, firstRemoval, 1),
              testing::StepOutcome::Killed);
    const std::vector<std::string> asides = AsidesBelow(shared);
    ASSERT_EQ(asides.size(), 1u);
    const std::string aside = fs::path(asides[0]).filename();
    const std::string command = "cd \"" + shared + "\" && " + c.command;
    ASSERT_EQ(c.byRoot ? std::system(command.c_str()) : testing::RunAsSecondUser(command), 0);

    const std::string expected =
        c.movedTo != nullptr && c.movedTo[0] == 's'
            ? shared + ": an interrupted delete had set 1 entry aside in " + aside + "; it was not found\n"
            : shared + "/" + aside + ": an interrupted delete had set entries aside here, and " + shared +
                  " is not the folder it was; they were not looked for elsewhere\n";
    EXPECT_EQ(Text(FinishInterruptedWork()), expected);
    EXPECT_EQ(RecordsLeft(), 0u);
    EXPECT_EQ(Text(FinishInterruptedWork()), "") << "told once, not again at the next start or delete";
    if (c.movedTo != nullptr) {
      std::string movedTo = top + "/" + c.movedTo;
      if (movedTo.ends_with("ASIDE")) movedTo.replace(movedTo.size() - 5, 5, aside);
      EXPECT_EQ(ReadFile(movedTo + "/chosen.txt"), "root's") << "nothing found elsewhere is touched";
    }
    fs::remove_all(top);
  }
}

// A delete and a move to the Trash killed on a drive that is then unplugged: the next
// run finds their places gone and keeps their records, telling nothing yet; once the
// drive is back, a run finishes them: the entry set aside goes and the information file
// of the move that never happened with it.
TEST_F(SetAside, WorkInterruptedOnADriveThatIsGoneWaitsForItsReturn) {
  const std::string drive = temp_ / "drive";
  const std::string media = temp_ / "media";
  fs::create_directories(drive);
  fs::create_directories(media);
  const testing::TestMount memory(drive);  // the drive's own file system
  if (!memory.Error().empty()) GTEST_SKIP() << memory.Error();
  auto plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Bind{drive});
  ASSERT_EQ(plugged->Error(), "");
  WriteFile(media + "/chosen.txt", "chosen");
  WriteFile(media + "/trashed.txt", "to the Trash");
  const std::string info = KillADeleteAndAMoveToTheTrash(SeenNow(media, "chosen.txt"), media);
  ASSERT_TRUE(fs::exists(info));
  ASSERT_EQ(AsidesBelow(media).size(), 1u);

  plugged.reset();
  EXPECT_EQ(Text(FinishInterruptedWork()), "");
  EXPECT_EQ(RecordsLeft(), 2u);

  plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Bind{drive});
  ASSERT_EQ(plugged->Error(), "");
  EXPECT_EQ(Text(FinishInterruptedWork()), "");
  EXPECT_EQ(RecordsLeft(), 0u);
  EXPECT_FALSE(fs::exists(info));
  EXPECT_EQ(AsidesBelow(media), std::vector<std::string>{});
  EXPECT_EQ(FilesBelow(media), (std::map<std::string, std::string>{{"trashed.txt", "to the Trash"}}));
}

// A drive plugged in again often comes back under another device, and the device it had
// is soon another drive's. Work interrupted on it is finished once it is back, whatever
// its device, by the next run or by a delete of the folder that holds it, and waits
// meanwhile, whatever other drive holds the device it had, which is left alone; a
// folder another user made under the private folder's name meanwhile is not taken for
// it.
TEST_F(SetAside, WorkInterruptedOnADriveIsFinishedWhateverDeviceItComesBackUnder) {
  if (!testing::CanActAsSecondUser()) GTEST_SKIP() << "needs root, the user nobody and setpriv";
  temp_.OpenToOthers();
  const testing::TestLoopDevice first;
  const testing::TestLoopDevice second;
  if (!first.Error().empty() || !second.Error().empty()) GTEST_SKIP() << first.Error() << second.Error();
  struct Case {
    const char* what;
    const char* asNobodyMeanwhile;  // in the folder the delete worked in, ASIDE its private folder
    bool deleteItsFolder;           // as a scan saw it once the drive was back, before the next run
    const char* told;               // after the folder's path, ASIDE its private folder
  };
  const Case cases[] = {
      {"nothing done to it meanwhile", "true", false, ""},
      {"its folder deleted once it is back", "true", true, ""},
      {"its private folder renamed meanwhile by its folder's owner, who made one under its name",
       "mv ASIDE hidden && mkdir ASIDE && echo theirs > ASIDE/theirs.txt", false,
       ": an interrupted delete had set 1 entry aside in ASIDE; it was not found\n"},
  };
  const auto withAside = [](std::string text, const std::string& aside) {
    for (std::size_t at; (at = text.find("ASIDE")) != std::string::npos;) text.replace(at, 5, aside);
    return text;
  };
  const std::string media = temp_ / "media";
  const std::string shared = media + "/shared";
  const std::string drive = temp_ / "drive.img";
  const std::string another = temp_ / "another.img";
  fs::create_directories(media);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (const std::string error = testing::MakeExt4Image(drive) + testing::MakeExt4Image(another); !error.empty()) {
      GTEST_SKIP() << error;
    }
    auto plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{drive, first.Path()});
    ASSERT_EQ(plugged->Error(), "");
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), testing::SecondUser().pw_uid, testing::SecondUser().pw_gid), 0);
    WriteFile(shared + "/chosen.txt", "root's");
    ASSERT_EQ(::chmod((shared + "/chosen.txt").c_str(), 0600), 0);
    WriteFile(media + "/trashed.txt", "to the Trash");
    const std::string info = KillADeleteAndAMoveToTheTrash(SeenNow(shared, "chosen.txt"), media);
    ASSERT_TRUE(fs::exists(info));
    const std::vector<std::string> asides = AsidesBelow(shared);
    ASSERT_EQ(asides.size(), 1u);
    const std::string aside = fs::path(asides[0]).filename();
    const std::map<std::string, std::string> setAside = FilesBelow(asides[0]);  // with its mark

    plugged.reset();
    EXPECT_EQ(Text(FinishInterruptedWork()), "");
    EXPECT_EQ(RecordsLeft(), 2u);

    plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{another, first.Path()});
    ASSERT_EQ(plugged->Error(), "");
    WriteFile(shared + "/its own.txt", "another drive's");
    EXPECT_EQ(Text(FinishInterruptedWork()), "") << "another drive under the device it had";
    EXPECT_EQ(RecordsLeft(), 2u);
    EXPECT_EQ(FilesBelow(media), (std::map<std::string, std::string>{{"shared/its own.txt", "another drive's"}}));

    plugged.reset();
    plugged = std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{drive, second.Path()});
    ASSERT_EQ(plugged->Error(), "");
    ASSERT_EQ(testing::RunAsSecondUser("cd \"" + shared + "\" && " + withAside(c.asNobodyMeanwhile, aside)), 0);
    std::string told = c.deleteItsFolder ? Text(DeleteAsSeen(SeenNow(media, "shared"))) : "";
    told += Text(FinishInterruptedWork());
    EXPECT_EQ(told, withAside(c.told[0] ? shared + c.told : "", aside));
    EXPECT_EQ(RecordsLeft(), 0u);
    EXPECT_FALSE(fs::exists(info));
    std::map<std::string, std::string> left = {{"trashed.txt", "to the Trash"}};
    if (c.told[0]) {
      left["shared/" + aside + "/theirs.txt"] = "theirs\n";
      for (const auto& [name, content] : setAside) left["shared/hidden/" + name] = content;
    }
    EXPECT_EQ(FilesBelow(media), left) << "nothing found elsewhere is touched";
    plugged.reset();
    if (HasFailure()) return;
  }
}

// A copy of a drive made before a delete on it (an image of it: the same identity, the
// same inode numbers) lies at the drive's place when the next run finishes a delete killed
// on the drive itself: the entry it was setting aside lies in the copy's folder, and no
// private folder is there. Whatever lies there, the record is never dropped without a
// word: the run names the entry and the private folder, so that what the drive holds set
// aside is not lost from sight.
TEST_F(SetAside, ACopyOfTheDriveFromBeforeTheDeleteNeverMakesItsRecordGoUntold) {
  const testing::TestLoopDevice loop;
  if (!loop.Error().empty()) GTEST_SKIP() << loop.Error();
  const std::string media = temp_ / "media";
  const std::string shared = media + "/shared";
  const std::string drive = temp_ / "drive.img";
  const std::string copy = temp_ / "copy.img";
  fs::create_directories(media);
  if (const std::string error = testing::MakeExt4Image(drive); !error.empty()) GTEST_SKIP() << error;
  const auto plug = [&](const std::string& image) {
    return std::make_unique<testing::TestMount>(media, testing::TestMount::Loop{image, loop.Path()});
  };
  auto plugged = plug(drive);
  ASSERT_EQ(plugged->Error(), "");
  WriteFile(shared + "/chosen.txt", "chosen");
  plugged.reset();
  fs::copy_file(drive, copy);
  plugged = plug(drive);
  ASSERT_EQ(plugged->Error(), "");
  const auto firstRemoval = [](const testing::SystemCall& call) { return call.number == SYS_unlinkat; };
  ASSERT_EQ(testing::RunKilledAtStep([&] { DeleteAsSeen(SeenNow(shared, "chosen.txt")); }, firstRemoval, 1),
            testing::StepOutcome::Killed);
  const std::vector<std::string> asides = AsidesBelow(shared);
  ASSERT_EQ(asides.size(), 1u);
  const std::string aside = fs::path(asides[0]).filename();

  plugged.reset();
  plugged = plug(copy);
  ASSERT_EQ(plugged->Error(), "");
  EXPECT_EQ(Text(FinishInterruptedWork()), shared + "/chosen.txt: an interrupted delete was setting it aside in " +
                                               aside + " when it ended; that folder was not found, and this was " +
                                               "left as it is\n");
  EXPECT_EQ(RecordsLeft(), 0u);
  EXPECT_EQ(ReadFile(shared + "/chosen.txt"), "chosen") << "the copy's file is left alone";
  plugged.reset();
  plugged = plug(drive);
  ASSERT_EQ(plugged->Error(), "");
  EXPECT_EQ(ReadFile(shared + "/" + aside + "/chosen.txt"), "chosen") << "where the report says";
}

// Under a limit of open files a delete may not get far: it says so, naming the limit,
// and leaves no private folder, nothing hidden, and no word of entries it did not see.
TEST_F(SetAside, ALimitOfOpenFilesIsNamedAndLeavesNothingHidden) {
  const std::string work = temp_ / "work";
  const std::map<std::string, std::string> tree = {
      {"d/a", "a"}, {"d/sub/b", "b"}, {"d/sub/deeper/c", "c"}, {"x.txt", "x"}, {"keep.txt", "keep"}};
  for (rlim_t limit = 4; limit <= 16; ++limit) {
    SCOPED_TRACE("at most " + std::to_string(limit) + " open files");
    for (const auto& [path, content] : tree) WriteFile(work + "/" + path, content);
    const std::vector<SeenPath> selected = {SeenNow(work, "d"), SeenNow(work, "x.txt")};
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      // Only the standard streams and the results stay open, above the limit.
      ::dup2(results[1], 100);
      for (int fd = 3; fd < 100; ++fd) ::close(fd);
      const rlimit low{limit, limit};
      ::setrlimit(RLIMIT_NOFILE, &low);
      for (const DeletionFailure& failure : DeleteAsSeen(selected)) {
        const std::string line = failure.path + ": " + failure.reason.English() + "\n";
        (void)!::write(100, line.data(), line.size());
      }
      ::_exit(0);
    }
    ::close(results[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;) told.append(buffer, got);
    ::close(results[0]);
    ::waitpid(child, nullptr, 0);

    EXPECT_EQ(told.find("did not see"), std::string::npos) << told;
    EXPECT_EQ(AsidesBelow(work), std::vector<std::string>{});
    const std::map<std::string, std::string> left = FilesBelow(work);
    ExpectWhereItLay(work, tree);
    EXPECT_EQ(ReadFile(work + "/keep.txt"), "keep");
    if (left.size() > 1) {
      EXPECT_NE(told.find("Too many open files"), std::string::npos) << told;
    } else {
      EXPECT_EQ(told, "");
    }
    EXPECT_TRUE(FinishInterruptedWork().empty());
    if (HasFailure()) return;
    fs::remove_all(work);
  }
}

}  // namespace
}  // namespace veltrum::platform
