// Freeing an engine gives its records' memory back to the system: a table pass over a
// million generated records grows the resident set by some hundred megabytes, and once
// the engine is gone the set is back within 16 MB of where it started, however often
// the scan is repeated.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "platform/Process.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/RecordPool.h"
#include "tests/scan/support/GeneratedTable.h"

namespace veltrum::scan {
namespace {

using namespace veltrum::scan::testing;

constexpr std::size_t kMegabyte = std::size_t(1) << 20;

// One complete pass with folder totals over a generated table; returns the records
// the engine held.
std::size_t ScanAndFree(std::uint64_t records) {
  std::unique_ptr<TNTFS_FILES> engine = EngineOverGeneratedTable(records);
  engine->ProcessMFTRecords(true);
  engine->CalculateDirSizes(true);
  EXPECT_FALSE(engine->WasError) << engine->ErrorMEssage.English();
  const std::size_t held = engine->FFileList.size();
  engine.reset();
  return held;
}

TEST(ReturnedMemory, FreeingTheEngineGivesTheRecordsBack) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  InitDefaultUpcaseTable();
  ScanAndFree(1000);  // the threads, the upper-case table and the heap's first blocks
  const std::size_t start = platform::ResidentBytes();
  ASSERT_GT(start, 0u);

  EXPECT_EQ(ScanAndFree(1000000), 1000000u - 23u);  // the root and every file
  const std::size_t after = platform::ResidentBytes();
  RecordProperty("grown_kb", std::to_string((std::max(after, start) - start) >> 10));
  EXPECT_LT(after, start + 16 * kMegabyte);
  EXPECT_EQ(detail::RecordPoolMappedBytes(), 0u);

  for (int rescan = 0; rescan < 20; ++rescan) ScanAndFree(50000);
  EXPECT_LT(platform::ResidentBytes(), start + 16 * kMegabyte);
}

// A record still held keeps the pool's memory: nothing may be unmapped under it.
TEST(ReturnedMemory, AHeldRecordKeepsThePool) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  InitDefaultUpcaseTable();
  PMFT_RECORD kept = NewMFTRecord();
  SetRecordName(*kept, u"kept");
  ScanAndFree(20000);
  EXPECT_GT(detail::RecordPoolMappedBytes(), 0u);
  EXPECT_EQ(std::u16string_view(kept->Filename, kept->FilenameLen), u"kept");
  FreeMFTRecordData(kept);
  DisposeMFTRecord(kept);
  EXPECT_TRUE(detail::ReturnRecordPoolMemory());
  EXPECT_EQ(detail::RecordPoolMappedBytes(), 0u);
}

// A store that holds every slot gives them up at once, and only then: while another
// record is alive, or the count claimed is not the pool's, nothing is touched. After the
// release the pool counts from nothing again.
TEST(ReturnedMemory, SlotsGoAtOnceOnlyWhenTheHolderHoldsAllOfThem) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  ASSERT_TRUE(detail::ReturnRecordPoolMemory() || detail::RecordPoolMappedBytes() == 0);
  constexpr std::size_t kRecords = 3000;
  std::vector<PMFT_RECORD> held;
  std::jthread([&held] {  // slots of a thread that has ended count too
    for (std::size_t i = 0; i < kRecords; ++i) {
      held.push_back(NewMFTRecord());
      SetRecordName(*held.back(), u"held" + std::u16string(1 + i % 40, u'x'));
    }
  }).join();
  const PMFT_RECORD other = NewMFTRecord();

  EXPECT_FALSE(detail::ReleaseEveryRecordSlot(2 * kRecords));      // the other record is alive
  EXPECT_FALSE(detail::ReleaseEveryRecordSlot(2 * kRecords + 2));  // more than the pool handed out
  for (std::size_t i = 0; i < kRecords; i += 97)
    ASSERT_EQ(RecordName(*held[i]), u"held" + std::u16string(1 + i % 40, u'x')) << i;

  DisposeMFTRecord(other);
  EXPECT_TRUE(detail::ReleaseEveryRecordSlot(2 * kRecords));
  EXPECT_EQ(detail::RecordPoolMappedBytes(), 0u);

  PMFT_RECORD fresh = NewMFTRecord();
  SetRecordName(*fresh, u"fresh");
  EXPECT_FALSE(detail::ReturnRecordPoolMemory());
  FreeMFTRecordData(fresh);
  DisposeMFTRecord(fresh);
  EXPECT_TRUE(detail::ReturnRecordPoolMemory());
}

// Memory faulted in ahead of a decoder and never used goes back once prefaulting ends.
TEST(ReturnedMemory, MemoryFaultedInAheadAndUnusedGoesBack) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  constexpr std::size_t kAhead = 48 * kMegabyte;
  const PMFT_RECORD first = NewMFTRecord();  // a chunk to fault in
  const std::size_t before = platform::ResidentBytes();
  if (!detail::PrefaultRecordMemory(kAhead)) {
    DisposeMFTRecord(first);
    GTEST_SKIP() << "the kernel cannot fault memory in ahead";
  }
  const std::size_t faulted = platform::ResidentBytes();
  EXPECT_GT(faulted, before + kAhead / 2);
  detail::DiscardPrefaultedRecordMemory();
  EXPECT_LT(platform::ResidentBytes(), before + 4 * kMegabyte);
  DisposeMFTRecord(first);
  EXPECT_TRUE(detail::ReturnRecordPoolMemory());
}

// One prefault call while another thread carves record memory as fast as it can (slots
// taken, never written: carving alone makes nothing resident): the bytes the call
// faulted in, and the bytes carved meanwhile. The pool is given back afterwards.
struct PrefaultRound {
  bool possible = false;
  std::size_t faulted = 0;
  std::size_t carvedMeanwhile = 0;
};

PrefaultRound PrefaultWhileCarving(std::size_t asked) {
  constexpr std::size_t kMostSlots = (std::size_t(2) << 30) / sizeof(TMFT_RECORD);  // 2 GiB
  std::atomic<std::size_t> taken{0};
  std::atomic<bool> carve{true};
  std::jthread carver([&] {
    detail::RecordPoolUse use;
    for (std::size_t n = 1; n <= kMostSlots && carve.load(std::memory_order_relaxed); ++n) {
      detail::AllocateRecordSlot();
      taken.store(n, std::memory_order_relaxed);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (taken.load() < 1000 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  PrefaultRound round;
  const std::size_t before = platform::ResidentBytes();
  const std::size_t carvedBefore = taken.load();
  round.possible = detail::PrefaultRecordMemory(asked);
  round.faulted = std::max(platform::ResidentBytes(), before) - before;
  round.carvedMeanwhile = (taken.load() - carvedBefore) * sizeof(TMFT_RECORD);
  carve = false;
  carver.join();
  EXPECT_TRUE(detail::ReleaseEveryRecordSlot(taken.load()));
  return round;
}

// A prefault call faults in what it was asked for and no more, also while other threads
// carve: the first uncarved bytes then move on all the time, and a call that kept up
// with them would fault in for as long as they carve, past any budget of its caller.
TEST(ReturnedMemory, APrefaultFaultsInNoMoreThanAskedWhileAnotherThreadCarves) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  ASSERT_TRUE(detail::ReturnRecordPoolMemory() || detail::RecordPoolMappedBytes() == 0);
  constexpr std::size_t kAsked = 4 * kMegabyte;
  // Each end of the two slices may fault in the rest of a huge page.
  constexpr std::size_t kPagesAround = 8 * kMegabyte;
  bool raced = false;
  for (int round = 0; round < 20 && !raced; ++round) {
    const PrefaultRound done = PrefaultWhileCarving(kAsked);
    if (!done.possible) GTEST_SKIP() << "the kernel cannot fault memory in ahead";
    EXPECT_LT(done.faulted, kAsked + kPagesAround) << "carved meanwhile: " << done.carvedMeanwhile;
    raced = done.carvedMeanwhile >= 4 * kAsked;
  }
  if (!raced) GTEST_SKIP() << "the carving thread never ran while the call did";
}

// A thread inside the pool (a decoder between two records) may hold slots in its cache
// that it is about to use: no trim while it is there, the trim once it has left.
TEST(ReturnedMemory, NoTrimWhileAThreadIsInsideThePool) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  ScanAndFree(5000);
  DisposeMFTRecord(NewMFTRecord());  // maps a chunk again
  std::binary_semaphore inside{0}, leave{0};
  std::thread user([&] {
    detail::RecordPoolUse use;
    inside.release();
    leave.acquire();
  });
  inside.acquire();
  EXPECT_FALSE(detail::ReturnRecordPoolMemory());
  EXPECT_GT(detail::RecordPoolMappedBytes(), 0u);
  leave.release();
  user.join();
  EXPECT_TRUE(detail::ReturnRecordPoolMemory());
  EXPECT_EQ(detail::RecordPoolMappedBytes(), 0u);
}

// Trims racing with threads that make and free records one at a time (each operation
// marks the thread inside on its own): every record keeps its contents, and no trim
// pulls memory from under a thread (which would crash here).
TEST(ReturnedMemory, TrimsRacingWithSingleOperationsLoseNothing) {
  if (detail::kRecordPoolUsesHeap) GTEST_SKIP() << "built with a sanitizer: records are heap blocks";
  std::atomic<int> running{3};
  std::atomic<bool> corrupted{false};
  std::vector<std::thread> users;
  for (int t = 0; t < 3; ++t) {
    users.emplace_back([&, t] {
      const std::u16string name = u"record" + std::u16string(1, char16_t(u'a' + t));
      for (int i = 0; i < 20000; ++i) {
        PMFT_RECORD record = NewMFTRecord();
        SetRecordName(*record, name);
        record->RecNo = i;
        if (std::u16string_view(record->Filename, record->FilenameLen) != name || record->RecNo != std::uint64_t(i))
          corrupted = true;
        FreeMFTRecordData(record);
        DisposeMFTRecord(record);
      }
      running.fetch_sub(1);
    });
  }
  int trims = 0;
  while (running.load() > 0) trims += detail::ReturnRecordPoolMemory() ? 1 : 0;
  for (std::thread& user : users) user.join();
  EXPECT_FALSE(corrupted.load());
  // Every record is gone, so the last trim (in the loop or here) left nothing mapped.
  detail::ReturnRecordPoolMemory();
  EXPECT_EQ(detail::RecordPoolMappedBytes(), 0u);
  RecordProperty("trims", trims);
}

}  // namespace
}  // namespace veltrum::scan
