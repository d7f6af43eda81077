// What a run learns of the work other runs of the user record (platform/WorkRecords.h):
// a delete at work in what a delete meets is waited for once in a run, however many of
// its private folders the run meets, and its record is read once it changed, not at every
// look; only a lock its maker holds says that its maker still works, and a lock that
// cannot be tried at all is told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "platform/WorkRecords.h"
#include "platform/removal/FileDeletion.h"
#include "platform/removal/InterruptedWork.h"
#include "platform/removal/PrivateFolder.h"
#include "platform/removal/detail/LeftoverAsides.h"
#include "platform/removal/detail/SetAsideRecord.h"

#include "tests/support/KilledAtStep.h"
#include "tests/support/TempFolder.h"

namespace {

// The next `gFailingLocks` calls of flock fail with `gLockError`, as they do on a home
// whose file system keeps no locks (ENOLCK) or when a signal comes (EINTR); every other
// call is the system's.
std::atomic<int> gFailingLocks{0};
std::atomic<int> gLockError{0};

}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
  if (gFailingLocks.load() > 0) {
    --gFailingLocks;
    errno = gLockError.load();
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace veltrum::platform {
namespace {

namespace fs = std::filesystem;

bool Sleeps(const testing::SystemCall& call) {
  return call.number == SYS_clock_nanosleep || call.number == SYS_nanosleep;
}

bool Reads(const testing::SystemCall& call) {
  return call.number == SYS_read || call.number == SYS_pread64 || call.number == SYS_readv ||
         call.number == SYS_preadv;
}

// Fails the flock calls made while it lives with `error`.
class FailingLocks {
 public:
  explicit FailingLocks(int error, int calls = 1 << 20) {
    gLockError = error;
    gFailingLocks = calls;
  }
  ~FailingLocks() { gFailingLocks = 0; }
  FailingLocks(const FailingLocks&) = delete;
  FailingLocks& operator=(const FailingLocks&) = delete;
};

// The test's own records folder.
class OtherRuns : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_STATE_HOME", (temp_ / "state").c_str(), 1); }

  std::size_t RecordsLeft() const {
    const std::string records = temp_ / "state/Veltrum3/work";
    if (!fs::exists(records)) return 0;
    return std::distance(fs::directory_iterator(records), fs::directory_iterator());
  }

  // A private folder another delete, at work while `record` is held, made in a folder of
  // its own below the test's folder: where the delete meets it.
  struct Met {
    UniqueFd folder;
    FileId folderId;
    std::string name;
  };
  Met PrivateFolderOf(WorkRecord& record, int number) {
    const std::string folder = temp_ / ("work" + std::to_string(number));
    const std::string name = std::string(kSetAsidePrefix) + "4242-AbCdEfG" + std::to_string(number);
    fs::create_directories(folder + "/" + name);
    struct stat status {};
    EXPECT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_TRUE(record.Add({"making", name, RecordNumber(status.st_dev), RecordNumber(status.st_ino), ".mark-test",
                            "0", folder}));
    return {UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
            FileId{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)}, name};
  }

  static LeftoverOutcome Settle(detail::LeftoverAsides& asides, const Met& met, std::uint64_t listing) {
    return asides.Settle(met.folder.Get(), met.folderId, met.name, listing, [] { return true; });
  }

  testing::TempFolder temp_;
  std::vector<DeletionFailure> told_;
};

// Three stopped deletes' private folders, or three of one: the run waits its while once,
// at the first, and only looks at the others.
TEST_F(OtherRuns, ADeleteAtWorkIsWaitedForOnceInARun) {
  WorkRecord other = WorkRecord::Begin(detail::kDeleteRecordKind);
  ASSERT_TRUE(other.Valid());
  std::vector<Met> met;
  for (int number = 0; number < 3; ++number) met.push_back(PrivateFolderOf(other, number));
  detail::LeftoverAsides asides(told_, std::chrono::milliseconds(200));
  const std::uint64_t listing = asides.Listed();
  EXPECT_EQ(Settle(asides, met[0], listing), LeftoverOutcome::Busy);
  const std::optional<long> sleeps = testing::CountSystemCalls(
      [&] {
        Settle(asides, met[1], listing);
        Settle(asides, met[2], listing);
      },
      Sleeps);
  ASSERT_TRUE(sleeps) << "the looks could not be traced";
  EXPECT_EQ(*sleeps, 0) << "the run's while was spent at the first";
  EXPECT_EQ(Settle(asides, met[1], listing), LeftoverOutcome::Busy);
  EXPECT_EQ(Settle(asides, met[2], listing), LeftoverOutcome::Busy);
  EXPECT_TRUE(fs::exists(temp_ / ("work2/" + met[2].name)));
  EXPECT_TRUE(told_.empty());
}

// While its maker works, a record is not read again at each look: a wait of some ten looks
// reads what one look reads.
TEST_F(OtherRuns, ARecordIsReadOncePerChangeWhileItsMakerWorks) {
  WorkRecord other = WorkRecord::Begin(detail::kDeleteRecordKind);
  ASSERT_TRUE(other.Valid());
  const Met met = PrivateFolderOf(other, 0);
  // A record of some size, as a delete of many folders writes it.
  for (int line = 0; line < 2000; ++line) ASSERT_TRUE(other.Add({"left", "elsewhere", "entry" + std::to_string(line)}));
  const auto readsWaiting = [&](std::chrono::milliseconds wait) {
    return testing::CountSystemCalls(
        [&] {
          detail::LeftoverAsides asides(told_, wait);
          Settle(asides, met, asides.Listed());
        },
        Reads);
  };
  const std::optional<long> oneLook = readsWaiting(std::chrono::milliseconds(0));
  const std::optional<long> manyLooks = readsWaiting(std::chrono::milliseconds(200));
  ASSERT_TRUE(oneLook && manyLooks) << "the looks could not be traced";
  EXPECT_EQ(*manyLooks, *oneLook);
}

// A record whose lock cannot be tried (ENOLCK) is neither taken for one whose maker works
// nor finished: the user is told, and it stays. A try a signal cut short is tried again.
TEST_F(OtherRuns, ARecordWhoseLockCannotBeTriedIsTold) {
  std::string name;
  {
    WorkRecord ended = WorkRecord::Begin(detail::kDeleteRecordKind);  // its run ended, its record left
    ASSERT_TRUE(ended.Valid());
    name = ended.Name();
  }
  std::vector<DeletionFailure> told;
  {
    const FailingLocks failing(ENOLCK);
    told = FinishInterruptedWork();
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].path, temp_ / ("state/Veltrum3/work/" + name));
  EXPECT_NE(told[0].reason.English().find("could not be told"), std::string::npos) << told[0].reason.English();
  EXPECT_EQ(RecordsLeft(), 1u);
  {
    const FailingLocks interrupted(EINTR, 1);
    told = FinishInterruptedWork();
  }
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(RecordsLeft(), 0u) << "finished once the try was made again";
}

// Met in a delete, the private folder of a delete whose record's lock cannot be tried is
// kept, with the reason.
TEST_F(OtherRuns, APrivateFolderWhoseDeleteCannotBeToldAboutIsKept) {
  WorkRecord other = WorkRecord::Begin(detail::kDeleteRecordKind);
  ASSERT_TRUE(other.Valid());
  const Met met = PrivateFolderOf(other, 0);
  detail::LeftoverAsides asides(told_, std::chrono::milliseconds(0));
  const FailingLocks failing(ENOLCK);
  errno = 0;
  EXPECT_EQ(Settle(asides, met, asides.Listed()), LeftoverOutcome::Unknown);
  EXPECT_EQ(errno, ENOLCK);
  EXPECT_TRUE(fs::exists(temp_ / ("work0/" + met.name)));
}

}  // namespace
}  // namespace veltrum::platform
