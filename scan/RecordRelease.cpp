// Releasing the records of a store: the copy shells of a pass (FreeRecordsToDispose)
// and every record (FreeAllRecords, which empties the store).
//
// Why in bulk: giving a store's millions of records and names back one at a time writes
// into every slot and keeps the thread busy for a tenth of a second per million. When
// the store holds every slot the record pool has handed out (one engine in the process,
// as in an unattended run, or the last one the window frees), its memory goes back to
// the system at once instead; only the Children lists and side arrays, which live on
// the heap, are freed one by one. Deciding that takes one read of every record, shared
// among threads.
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#include "scan/NtfsFiles.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/Shares.h"

namespace veltrum::scan {
namespace {

constexpr std::size_t kRecordsPerReleaseThread = std::size_t(1) << 16;
constexpr unsigned kMostReleaseThreads = 8;

// What one share of the store holds besides its record slots: how many names, and the
// heap objects that go with the records.
struct THeldByShare {
  std::size_t names = 0;
  std::vector<TRecordList*> children;
  std::vector<TDataRunArray*> runs;
  std::vector<TAttribArray*> attributes;

  void Free() noexcept {
    for (TRecordList* list : children) delete list;
    for (TDataRunArray* list : runs) delete list;
    for (TAttribArray* list : attributes) delete list;
  }
};

void NoteHeld(const TMFT_RECORD& record, THeldByShare& held) {
  if (record.Filename != nullptr) ++held.names;
  if (record.Children != nullptr) held.children.push_back(record.Children);
  if (record.DataRuns != nullptr) held.runs.push_back(record.DataRuns);
  if (record.AttribList != nullptr) held.attributes.push_back(record.AttribList);
}

}  // namespace

bool TNTFS_FILES::ReleaseRecordsInBulk() {
  if constexpr (detail::kRecordPoolUsesHeap) return false;  // every slot a heap block of its own
  const unsigned threads = detail::ShareThreads(FFileList.size(), kRecordsPerReleaseThread, kMostReleaseThreads);
  std::vector<THeldByShare> held(threads);
  std::vector<std::size_t> records(threads, 0);
  std::atomic<bool> noted{true};
  try {
    detail::RunInShares(FFileList.size(), threads, [&](unsigned t, std::size_t from, std::size_t to) {
      try {
        for (std::size_t i = from; i < to; ++i) {
          if (FFileList[i] == nullptr) continue;
          ++records[t];
          NoteHeld(*FFileList[i], held[t]);
        }
      } catch (const std::bad_alloc&) {
        noted.store(false, std::memory_order_relaxed);
      }
    });
  } catch (const std::exception&) {
    noted.store(false, std::memory_order_relaxed);  // no memory to share the reading out
  }
  // Without complete notes, the records go one by one.
  if (!noted.load(std::memory_order_relaxed)) return false;
  std::size_t slots = FFreemeList.size();  // shells: their names belong to list records
  for (unsigned t = 0; t < threads; ++t) slots += records[t] + held[t].names;
  if (!detail::ReleaseEveryRecordSlot(slots)) return false;
  for (THeldByShare& share : held) share.Free();
  FFreemeList.clear();
  return true;
}

void TNTFS_FILES::FreeRecordsToDispose() {
  for (const PMFT_RECORD shell : FFreemeList) DisposeMFTRecord(shell);
  FFreemeList.clear();
}

void TNTFS_FILES::FreeAllRecords() {
  FTotalsAddedUp = false;
  if (FFileList.empty() || !ReleaseRecordsInBulk()) {
    detail::RecordPoolUse poolUse;
    for (const PMFT_RECORD record : FFileList) {
      if (record == nullptr) continue;
      FreeMFTRecordData(record);
      DisposeMFTRecord(record);
    }
    FreeRecordsToDispose();
  }
  FDirList.clear();
  FFileList.clear();
  FExFileList.clear();
  FIndexFileList.clear();
  FFurtherNames.clear();
  FBaseFileList.clear();
  FFileListCount.store(0, std::memory_order_relaxed);
  FDirListCount.store(0, std::memory_order_relaxed);
}

}  // namespace veltrum::scan
