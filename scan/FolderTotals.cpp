// Folder totals and the clean-up of a pass: CalculateDirSizes adds counts, sizes,
// allocated sizes and (on request) the newest modified date up the folder tree and
// builds each folder's Children; RemoveOrphans frees what does not hang below the root;
// FreeRecordsToDispose and FreeAllRecords release records.
//
// Walks up parent chains never recurse and always end: a chain that loops (only a
// damaged table can make one) is cut where it would repeat a record.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "scan/NtfsFiles.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan {
namespace {

constexpr std::uint64_t kRootRecord = 5;

// The ratio between the true and the assumed cluster size, rounded half to even and
// never below 1.
std::int32_t CorrectionFactor(double ratio) {
  const double rounded = std::nearbyint(ratio);
  if (!(rounded >= 1)) return 1;
  return rounded >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<std::int32_t>(rounded);
}

// Visits the ancestors of record, parent first, stopping where the chain would loop
// (Brent's cycle detection: free on a sound chain).
template <typename Visit>
void ForEachAncestor(TMFT_RECORD* record, Visit visit) {
  const TMFT_RECORD* tortoise = record;
  std::size_t power = 1;
  std::size_t lambda = 0;
  bool first = true;
  for (TMFT_RECORD* q = record->ParentMFTRec; q != nullptr && q != tortoise; q = q->ParentMFTRec) {
    visit(*q, first);
    first = false;
    if (++lambda == power) {
      tortoise = q;
      power *= 2;
      lambda = 0;
    }
  }
}

void AppendChild(TMFT_RECORD& folder, PMFT_RECORD child) {
  if (folder.Children == nullptr) folder.Children = new TRecordList;
  folder.Children->push_back(child);
}

}  // namespace

// Sizes every folder's Children list exactly before it is filled: lists grown by
// doubling hold a quarter of unused room on average, which on a scan of millions of
// records is a tenth of its memory. The direct-child counters are borrowed for the
// count and cleared again.
void TNTFS_FILES::ReserveChildren() {
  for (const PMFT_RECORD p : FFileList) {
    if (p == nullptr || p->Deleted) continue;
    TMFT_RECORD* const parent = p->ParentMFTRec;
    if (parent != nullptr && parent != p && parent->Children != nullptr) parent->ThisFolderNumFiles += 1;
  }
  for (const PMFT_RECORD p : FFileList) {
    if (p == nullptr || p->Children == nullptr) continue;
    p->Children->reserve(static_cast<std::size_t>(p->ThisFolderNumFiles));
    p->ThisFolderNumFiles = 0;
  }
}

void TNTFS_FILES::CalculateDirSizes(bool reset, bool wascsvfile) {
  const bool foldersOnly = wascsvfile && !CSVHasFilesFlag;

  if (reset) {
    for (const PMFT_RECORD p : FFileList) {
      if (p == nullptr) continue;
      p->ThisFolderNumFiles = 0;
      p->ThisFolderNumDirs = 0;
      p->ThisFolderTotSize = 0;
      p->ThisFolderTotSizeAlloc = 0;
      p->SubFoldersTotSize = 0;
      p->SubFoldersTotSizeAlloc = 0;
      if (foldersOnly) {
        p->SubFoldersTotSize = p->FileSize;
        p->SubFoldersTotSizeAlloc = p->AllocSize;
      } else {
        p->SubFoldersNumFiles = 0;
        p->SubFoldersNumDirs = 0;
      }
      // Only folders get a list up front; a list for each of millions of files would
      // cost an allocation apiece and stay empty.
      if (p->Children != nullptr) {
        p->Children->clear();
      } else if (IsFolder(*p)) {
        p->Children = new TRecordList;
      }
    }
    ReserveChildren();
  }

  std::int32_t a = 1;
  std::int32_t b = 1;
  if (FFileList.size() > 10 && FFileList[10] != nullptr && RecordName(*FFileList[10]) == u"$UpCase" &&
      FFileList[10]->FileSize > 0 && FFileList[10]->AllocSize > 0) {
    const auto size = static_cast<double>(FFileList[10]->FileSize);
    const auto allocated = static_cast<double>(FFileList[10]->AllocSize);
    a = CorrectionFactor(size / allocated);
    b = CorrectionFactor(allocated / size);
  }

  for (const PMFT_RECORD p : FFileList) {
    if (p == nullptr) continue;
    p->AllocSize = p->AllocSize * static_cast<std::uint64_t>(a) / static_cast<std::uint64_t>(b);
    if (IsFolder(*p)) {
      if (p->Deleted) continue;
      const std::int32_t inc = foldersOnly ? 0 : 1;
      ForEachAncestor(p, [&](TMFT_RECORD& q, bool isParent) {
        if (isParent) {
          q.ThisFolderNumDirs += inc;
          AppendChild(q, p);
        }
        q.SubFoldersNumDirs += inc;
      });
    } else {
      p->ThisFolderTotSize = p->SubFoldersTotSize = p->FileSize;
      p->ThisFolderTotSizeAlloc = p->SubFoldersTotSizeAlloc = p->AllocSize;
      if (p->Deleted) continue;
      const std::uint64_t counted = p->DoNotCountFlag ? 0 : p->AllocSize;
      ForEachAncestor(p, [&](TMFT_RECORD& q, bool isParent) {
        if (isParent) {
          AppendChild(q, p);
          q.ThisFolderNumFiles += 1;
          q.ThisFolderTotSizeAlloc += counted;
          q.ThisFolderTotSize += p->FileSize;
        }
        q.SubFoldersNumFiles += 1;
        q.SubFoldersTotSizeAlloc += counted;
        q.SubFoldersTotSize += p->FileSize;
        if (FShowMaxModifiedDate && p->ModifiedDate > q.ModifiedDate) q.ModifiedDate = p->ModifiedDate;
      });
    }
  }
}

void TNTFS_FILES::RemoveOrphans() {
  const std::int32_t rootPosition = SearchDirRec(kRootRecord);
  const PMFT_RECORD root = rootPosition >= 0 ? FDirList[rootPosition] : nullptr;

  // Decide first, free afterwards: freeing while deciding would leave the records below
  // a freed folder pointing at freed memory.
  std::vector<std::size_t> orphans;
  for (std::size_t position = 0; position < FFileList.size(); ++position) {
    const PMFT_RECORD r = FFileList[position];
    if (r != nullptr && r != root && !IsAncestor(root, r)) orphans.push_back(position);
  }
  if (orphans.empty()) return;

  std::unordered_set<PMFT_RECORD> doomed;
  doomed.reserve(orphans.size());
  for (const std::size_t position : orphans) doomed.insert(FFileList[position]);
  for (PMFT_RECORD& folder : FDirList) {
    if (folder != nullptr && doomed.contains(folder)) folder = nullptr;
  }
  // Keep the lookups pointing only at records the file list still holds.
  std::erase_if(FExFileList, [&](const auto& entry) { return doomed.contains(entry.second); });
  std::erase_if(FIndexFileList, [&](const auto& entry) { return doomed.contains(entry.second); });
  std::erase_if(FBaseFileList, [&](const auto& entry) { return doomed.contains(entry.second); });

  for (auto it = orphans.rbegin(); it != orphans.rend(); ++it) {
    PMFT_RECORD& slot = FFileList[*it];
    FreeMFTRecordData(slot);
    DisposeMFTRecord(slot);
    slot = nullptr;
  }
}

void TNTFS_FILES::FreeRecordsToDispose() {
  for (const PMFT_RECORD shell : FFreemeList) DisposeMFTRecord(shell);
  FFreemeList.clear();
}

void TNTFS_FILES::FreeAllRecords() {
  detail::RecordPoolUse poolUse;
  for (const PMFT_RECORD record : FFileList) {
    if (record == nullptr) continue;
    FreeMFTRecordData(record);
    DisposeMFTRecord(record);
  }
  FreeRecordsToDispose();
  FDirList.clear();
  FFileList.clear();
  FExFileList.clear();
  FIndexFileList.clear();
  FBaseFileList.clear();
  FFileListCount.store(0, std::memory_order_relaxed);
  FDirListCount.store(0, std::memory_order_relaxed);
}

}  // namespace veltrum::scan
