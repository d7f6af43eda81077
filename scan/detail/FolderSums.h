// How a folder's totals add up from what lies in it. Two callers build the same sums:
// CalculateDirSizes over a finished store (FolderTotals.cpp), and the folder scan, which
// adds them up while it walks (DirectoryScanner.cpp). Both go through these steps, and
// what each record counts for through RecordCounts.h, so that they cannot disagree.
#pragma once

#include <cstdint>
#include <span>

#include "scan/MftRecord.h"
#include "scan/RecordCounts.h"

namespace veltrum::scan::detail {

// Totals stop at the largest value instead of wrapping to a small one: sizes from a
// damaged table or a crafted export can add up past 64 bits.
inline std::uint64_t SaturatingAdd(std::uint64_t total, std::uint64_t amount) {
  std::uint64_t sum;
  return __builtin_add_overflow(total, amount, &sum) ? UINT64_MAX : sum;
}

// A file's own totals: its size is its total, in its direct and its subtree fields.
inline void SetFileTotals(TMFT_RECORD& file) {
  file.ThisFolderTotSize = file.SubFoldersTotSize = file.FileSize;
  file.ThisFolderTotSizeAlloc = file.SubFoldersTotSizeAlloc = file.AllocSize;
}


// The correction of every allocated size by a / b, for a table read with an assumed
// cluster size; 1 / 1 for any other store.
// A factor that names no cluster size (the upper-case file's sizes are damaged) is not
// applied: `implausible` says so.
struct TAllocationCorrection {
  std::int32_t a = 1;
  std::int32_t b = 1;
  bool implausible = false;
  bool None() const { return a == 1 && b == 1; }
};
TAllocationCorrection AllocationCorrection(std::span<const PMFT_RECORD> list);

// Adds what a record counts for by itself to a sum of such counts.
inline void AddCounts(TOwnCounts& sum, const TOwnCounts& own) {
  sum.files += own.files;
  sum.dirs += own.dirs;
  sum.size = SaturatingAdd(sum.size, own.size);
  sum.allocated = SaturatingAdd(sum.allocated, own.allocated);
}

// Adds what records count for by themselves (one, or a sum) to the direct totals of
// the folder they lie in.
inline void AddDirect(TMFT_RECORD& folder, const TOwnCounts& own) {
  TOwnCounts direct{folder.ThisFolderNumFiles, folder.ThisFolderNumDirs, folder.ThisFolderTotSize,
                    folder.ThisFolderTotSizeAlloc};
  AddCounts(direct, own);
  folder.ThisFolderNumFiles = direct.files;
  folder.ThisFolderNumDirs = direct.dirs;
  folder.ThisFolderTotSize = direct.size;
  folder.ThisFolderTotSizeAlloc = direct.allocated;
}

// What a subtree adds to every folder above it.
struct SubtreeSum {
  std::int32_t files = 0;
  std::int32_t dirs = 0;
  std::uint64_t size = 0;
  std::uint64_t allocated = 0;
  double newest = 0;  // the latest date of a file in it
  bool dated = false;

  // What a record counts for by itself; a file brings its date.
  static SubtreeSum Of(const TOwnCounts& own, double modified) {
    SubtreeSum sum{own.files, own.dirs, own.size, own.allocated};
    if (own.files != 0) {
      sum.newest = modified;
      sum.dated = true;
    }
    return sum;
  }

  void Add(const SubtreeSum& other) {
    files += other.files;
    dirs += other.dirs;
    size = SaturatingAdd(size, other.size);
    allocated = SaturatingAdd(allocated, other.allocated);
    if (other.dated && (!dated || other.newest > newest)) newest = other.newest, dated = true;
  }
};

// Writes the sum of what lies below a folder into it; with showNewest the folder takes
// the latest date of a file below it when that is later than its own.
inline void ApplySubtree(TMFT_RECORD& folder, const SubtreeSum& sum, bool showNewest) {
  folder.SubFoldersNumFiles += sum.files;
  folder.SubFoldersNumDirs += sum.dirs;
  folder.SubFoldersTotSize = SaturatingAdd(folder.SubFoldersTotSize, sum.size);
  folder.SubFoldersTotSizeAlloc = SaturatingAdd(folder.SubFoldersTotSizeAlloc, sum.allocated);
  if (showNewest && sum.dated && sum.newest > folder.ModifiedDate) folder.ModifiedDate = sum.newest;
}

// Tells every folder above the records not read whole (kRecordNotRead) that its totals
// are lower bounds (kRecordHoldsUnread). A removed record no longer counts, so it tells
// nobody. The walk up stops at the first folder told already, as all above it were told
// with it; that also ends it on a parent chain that loops.
inline void MarkHoldersOfUnread(std::span<const PMFT_RECORD> notRead) {
  for (const PMFT_RECORD record : notRead) {
    if (IsRemoved(*record)) continue;
    for (PMFT_RECORD up = record->ParentMFTRec; up && (up->FileFlags & kRecordHoldsUnread) == 0;
         up = up->ParentMFTRec) {
      up->FileFlags |= kRecordHoldsUnread;
    }
  }
}

}  // namespace veltrum::scan::detail
