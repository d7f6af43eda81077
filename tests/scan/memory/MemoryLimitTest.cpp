// A scan under a limit on the process's memory ends with an error, never an abort: every
// limit of a range is tried on a folder walk and on a table pass, each in a child process
// of its own, from no room at all to plenty. The limits count from what the child holds
// when it starts, so the range means the same on every machine.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pure/FileNames.h"
#include "scan/FinishedScan.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/DirectoryScan.h"
#include "scan/detail/Shares.h"
#include "tests/scan/dirscan/TestTree.h"
#include "tests/scan/support/EngineInternals.h"
#include "tests/scan/support/GeneratedTable.h"

namespace veltrum::scan {
namespace {

constexpr std::size_t kRoomUnit = std::size_t(1) << 20;  // rooms are counted in megabytes

// How a scan ended: complete, with an error or a warning the user sees, or short of
// what it should hold without a word (or with valid records counted as damaged).
enum ScanEnd { kComplete = 0, kTold = 1, kQuietLoss = 2 };

// How a scan in a child process ended.
struct ChildEnd {
  bool signalled = false;
  int signal = 0;
  int code = 0;  // a ScanEnd
  std::string Text() const { return signalled ? "signal " + std::to_string(signal) : "exit " + std::to_string(code); }
};

// The address space the calling process holds now.
std::size_t AddressSpaceBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs scan in a child process whose address space may grow by `room` bytes; a scan
// that throws has ended with an error the caller shows.
ChildEnd RunWithRoom(std::size_t room, const std::function<ScanEnd()>& scan) {
  const pid_t child = fork();
  if (child == 0) {
    // One heap for every thread: a thread that cannot reserve a heap of its own under the
    // limit gets each block as a mapping of its own, which takes minutes, not the
    // memory the test is about.
    mallopt(M_ARENA_MAX, 1);
    const rlim_t limit = AddressSpaceBytes() + room;
    const rlimit bound{limit, limit};
    if (setrlimit(RLIMIT_AS, &bound) != 0) _exit(3);
    int code = kTold;
    try {
      code = scan();
    } catch (const std::exception&) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ChildEnd end;
  end.signalled = WIFSIGNALED(status);
  end.signal = end.signalled ? WTERMSIG(status) : 0;
  end.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return end;
}

// From no room to plenty: a thread's stack, a heap arena, the pool's chunks, the lists.
const std::vector<std::size_t> kRooms = {0,  8,  16, 24, 32,  40,  48,  56,  64,  72, 80,
                                         88, 96, 104, 112, 120, 128, 160, 192, 256, 4096};

void ExpectErrorsNeverAborts(const std::function<ScanEnd()>& scan) {
  int told = 0;
  for (const std::size_t room : kRooms) {
    const ChildEnd end = RunWithRoom(room * kRoomUnit, scan);
    EXPECT_FALSE(end.signalled) << room << " MB more: " << end.Text();
    EXPECT_TRUE(end.code == kComplete || end.code == kTold) << room << " MB more: " << end.Text();
    if (end.code == kTold) ++told;
    if (room == kRooms.back()) {
      EXPECT_EQ(end.code, kComplete) << "plenty of room: " << end.Text();
    }
  }
  EXPECT_GT(told, 0) << "no limit was tight enough to stop the scan";
}

class MemoryLimit : public ::testing::Test {
 protected:
  static constexpr int kFolders = 300;  // in 15 folders of 20
  static constexpr int kFilesEach = 10;
  static constexpr std::size_t kTreeEntries = 15 + kFolders * (1 + kFilesEach);

  static void SetUpTestSuite() {
    InitDefaultUpcaseTable();
    tree_ = new testing::TempFolder();
    // A few hundred folders of files: listings on every worker, and folders kept open.
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::string parent = "d" + std::to_string(folder / 20);
      if (folder % 20 == 0) testing::MakeFolder(tree_->Path(), parent);
      const std::string path = parent + "/s" + std::to_string(folder);
      testing::MakeFolder(tree_->Path(), path);
      for (int file = 0; file < kFilesEach; ++file) testing::WriteFileOfSize(*tree_ / path + "/f" + std::to_string(file), 10);
    }
  }
  static void TearDownTestSuite() {
    delete tree_;
    tree_ = nullptr;
  }
  static testing::TempFolder* tree_;
};
testing::TempFolder* MemoryLimit::tree_ = nullptr;

TEST_F(MemoryLimit, AFolderScanEndsWithAnErrorNeverAnAbort) {
  const std::string root = tree_->Path();
  ExpectErrorsNeverAborts([&root] {
    auto engine = std::make_unique<TNTFS_FILES>();
    Internals(*engine).Slow();
    engine->FSource = platform::DecodeFileName(root);
    detail::ScanFolderTree(*engine, 8);
    engine->CalculateDirSizes(true);
    const TFinishedScan scanned(*engine);
    if (scanned.Failed() || !scanned.Warnings().empty()) return kTold;
    return engine->FFileList.size() == kTreeEntries + 1 ? kComplete : kQuietLoss;  // the root too
  });
}

TEST_F(MemoryLimit, ATablePassEndsWithAnErrorNeverAnAbort) {
  // Enough records for the totals and the release to share their work among threads.
  constexpr std::uint64_t kRecords = 140'000;
  const auto pass = [] {
    std::unique_ptr<TNTFS_FILES> engine = testing::EngineOverGeneratedTable(kRecords);
    engine->ProcessMFTRecords(true);
    if (!engine->WasError) engine->CalculateDirSizes(true);
    return engine;
  };
  // What the generated records count as damage (they are kept simple) with all the
  // memory there is: running out of memory adds none.
  const std::size_t damaged = pass()->DamagedRecords().size();
  ExpectErrorsNeverAborts([&] {
    const std::unique_ptr<TNTFS_FILES> engine = pass();
    if (engine->WasError) return kTold;
    const bool whole = engine->DamagedRecords().size() == damaged && engine->FFileList.size() == kRecords - 23;
    return whole ? kComplete : kQuietLoss;  // the root and every file
  });
}

// Work shared among threads carries a share's failure back to the caller, after every
// share has ended; and where no helper thread can be started the caller does every
// share itself.
TEST(SharedWork, AShareFailureIsRaisedOnTheCallerAndEveryShareRuns) {
  std::atomic<int> ran{0};
  EXPECT_THROW(detail::RunInShares(8, 4,
                                   [&](unsigned share, std::size_t, std::size_t) {
                                     ++ran;
                                     if (share == 2) throw std::bad_alloc();
                                   }),
               std::bad_alloc);
  EXPECT_EQ(ran.load(), 4);

  const ChildEnd end = RunWithRoom(0, [] {
    std::vector<int> done(4, 0);
    detail::RunInShares(4, 4, [&](unsigned share, std::size_t, std::size_t) { done[share] = 1; });
    return done == std::vector<int>{1, 1, 1, 1} ? kComplete : kQuietLoss;
  });
  EXPECT_EQ(end.Text(), "exit 0") << "every share done without a thread to spare";
}

}  // namespace
}  // namespace veltrum::scan
