// Folder totals and the clean-up of a pass: CalculateDirSizes adds counts, sizes,
// allocated sizes and (on request) the newest modified date up the folder tree and
// builds each folder's Children; RemoveOrphans frees what does not hang below the root;
// FreeRecordsToDispose and FreeAllRecords release records.
//
// Totals are summed bottom-up over the Children lists, one visit per record, so a tree
// of any depth costs linear time; on long lists the per-record work, the linking of
// children to their parents and the subtrees below the tops' children are shared among
// threads, with the same results as one.
// Records on a parent chain that loops (only a damaged table can make one) hang below
// no top folder; each loop is summed from its first member, entering no folder twice.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/RecordPool.h"

namespace veltrum::scan {

using platform::DebugLog;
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

// Totals stop at the largest value instead of wrapping to a small one: sizes from a
// damaged table or a crafted export can add up past 64 bits.
std::uint64_t SaturatingAdd(std::uint64_t total, std::uint64_t amount) {
  std::uint64_t sum;
  return __builtin_add_overflow(total, amount, &sum) ? UINT64_MAX : sum;
}

void AppendChild(TMFT_RECORD& folder, PMFT_RECORD child) {
  if (folder.Children == nullptr) folder.Children = new TRecordList;
  folder.Children->push_back(child);
}

// Deciding costs a walk up the parent chain per record, a cache miss a step, and only
// reads: on long lists the work is split among threads.
constexpr std::size_t kRecordsPerOrphanThread = std::size_t(1) << 16;
constexpr unsigned kMostOrphanThreads = 4;

// The positions in list (ascending) of the records that do not hang below root.
std::vector<std::size_t> OrphanPositions(const std::vector<PMFT_RECORD>& list, const TMFT_RECORD* root) {
  auto collect = [&](std::size_t from, std::size_t to, std::vector<std::size_t>& orphans) {
    for (std::size_t position = from; position < to; ++position) {
      const PMFT_RECORD r = list[position];
      if (r != nullptr && r != root && !IsAncestor(root, r)) orphans.push_back(position);
    }
  };
  const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(
      list.size() / kRecordsPerOrphanThread, 1, std::min(kMostOrphanThreads, platform::UsableProcessorCount())));
  std::vector<std::vector<std::size_t>> found(threads);
  const std::size_t share = (list.size() + threads - 1) / threads;
  auto collectShare = [&](unsigned t) {
    collect(std::min(list.size(), t * share), std::min(list.size(), (t + 1) * share), found[t]);
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(collectShare, t);
    collectShare(0);
  }  // joins
  for (unsigned t = 1; t < threads; ++t) found[0].insert(found[0].end(), found[t].begin(), found[t].end());
  return std::move(found[0]);
}

// The per-record work of the totals (resetting, the cluster-size correction, a file's
// own amounts) reads and writes only the record itself: on long lists it is split among
// threads by ranges of the list. It also notes each record's parent and kind in compact
// arrays, so the serial passes that follow (counting and filling the Children lists)
// read little of the records themselves.
constexpr std::size_t kRecordsPerTotalsThread = std::size_t(1) << 16;
constexpr unsigned kMostTotalsThreads = 8;

unsigned TotalsThreads(std::size_t records) {
  return static_cast<unsigned>(std::clamp<std::size_t>(records / kRecordsPerTotalsThread, 1,
                                                       std::min(kMostTotalsThreads, platform::UsableProcessorCount())));
}

// Runs work(share, from, to) over threads shares of [0, count), the first on the caller.
template <typename Work>
void RunInShares(std::size_t count, unsigned threads, Work work) {
  const std::size_t share = (count + threads - 1) / threads;
  auto run = [&](unsigned t) { work(t, std::min(count, t * share), std::min(count, (t + 1) * share)); };
  std::vector<std::jthread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run, t);
  run(0);
}

// Runs work(i) for every i in [0, count) on up to threads threads, each taking the next
// i as it finishes one: for items of very different cost.
template <typename Work>
void RunEach(std::size_t count, unsigned threads, Work work) {
  std::atomic<std::size_t> next{0};
  const auto used = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, threads));
  RunInShares(used, used, [&](unsigned, std::size_t, std::size_t) {
    for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
  });
}

// The records for which hasChildren holds that have no parent (the tops of the tree), in
// list order, and how many records hasChildren holds for.
template <typename HasChildren>
std::vector<PMFT_RECORD> TopsWithChildren(std::span<const PMFT_RECORD> list, HasChildren hasChildren,
                                          std::size_t& withChildren) {
  const unsigned threads = TotalsThreads(list.size());
  std::vector<std::vector<PMFT_RECORD>> topsOf(threads);
  std::vector<std::size_t> countOf(threads, 0);
  RunInShares(list.size(), threads, [&](unsigned t, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const PMFT_RECORD p = list[i];
      if (p == nullptr || !hasChildren(p)) continue;
      ++countOf[t];
      if (p->ParentMFTRec == nullptr || p->ParentMFTRec == p) topsOf[t].push_back(p);
    }
  });
  withChildren = 0;
  for (unsigned t = 0; t < threads; ++t) {
    withChildren += countOf[t];
    if (t > 0) topsOf[0].insert(topsOf[0].end(), topsOf[t].begin(), topsOf[t].end());
  }
  return std::move(topsOf[0]);
}

// What a record hands to its parent, taken in the per-record pass.
enum class ELink : std::uint8_t { None, Deleted, Folder, File };

struct TTotalsInput {
  bool reset;
  bool foldersOnly;
  std::uint64_t a, b;  // the cluster-size correction, a / b
};

// A file's own amounts: its size is its total.
void SetOwnAmounts(TMFT_RECORD& p) {
  p.ThisFolderTotSize = p.SubFoldersTotSize = p.FileSize;
  p.ThisFolderTotSizeAlloc = p.SubFoldersTotSizeAlloc = p.AllocSize;
}

void ResetRecord(TMFT_RECORD& p, bool foldersOnly) {
  p.ThisFolderNumFiles = 0;
  p.ThisFolderNumDirs = 0;
  p.ThisFolderTotSize = 0;
  p.ThisFolderTotSizeAlloc = 0;
  p.SubFoldersTotSize = 0;
  p.SubFoldersTotSizeAlloc = 0;
  if (foldersOnly) {
    p.SubFoldersTotSize = p.FileSize;
    p.SubFoldersTotSizeAlloc = p.AllocSize;
  } else {
    p.SubFoldersNumFiles = 0;
    p.SubFoldersNumDirs = 0;
  }
  // Only folders get a list up front; a list for each of millions of files would
  // cost an allocation apiece and stay empty.
  if (p.Children != nullptr) {
    p.Children->clear();
  } else if (IsFolder(p)) {
    p.Children = new TRecordList;
  }
}

// What one share of the per-record pass found.
struct TShareFindings {
  std::vector<PMFT_RECORD> listed;  // records with a Children list
  bool fileParent = false;          // some record hangs below a file (a damaged table)
};

// Resets, corrects and sets the own amounts of the records in [from, to), and notes what
// each hands to its parent. Reads other records only for flags no share writes.
void PrepareShare(std::span<const PMFT_RECORD> list, std::size_t from, std::size_t to, const TTotalsInput& in,
                  std::span<ELink> kinds, std::span<PMFT_RECORD> parents, TShareFindings& found) {
  for (std::size_t i = from; i < to; ++i) {
    const PMFT_RECORD p = list[i];
    kinds[i] = ELink::None;
    if (p == nullptr) continue;
    if (in.reset) {
      ResetRecord(*p, in.foldersOnly);
      if (p->Children != nullptr) found.listed.push_back(p);
    }
    p->AllocSize = p->AllocSize * in.a / in.b;
    const bool folder = IsFolder(*p);
    if (!folder) SetOwnAmounts(*p);
    TMFT_RECORD* const parent = p->ParentMFTRec != p ? p->ParentMFTRec : nullptr;
    if (parent == nullptr) continue;
    if (!IsFolder(*parent)) found.fileParent = true;
    if (p->Deleted) {
      kinds[i] = ELink::Deleted;
    } else if (folder) {
      kinds[i] = ELink::Folder;
    } else {
      kinds[i] = ELink::File;
    }
    parents[i] = parent;
  }
}

using TDeletedBelow = std::unordered_map<PMFT_RECORD, std::vector<PMFT_RECORD>>;

// The thread that links the children of a parent: chosen by the parent's address, so
// that each parent's list and counters have one writer.
unsigned LinkerOf(const TMFT_RECORD* parent, unsigned threads) {
  const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull;
  return static_cast<unsigned>((mixed >> 32) % threads);
}

// What one linking thread has to know of the pass.
struct TLinkInput {
  std::span<const PMFT_RECORD> list;
  std::span<const ELink> kinds;
  std::span<const PMFT_RECORD> parents;
  std::span<const PMFT_RECORD> listed;  // the records given a fresh Children list
  bool reset;                           // every folder has a list before linking starts
  bool foldersOnly;
  bool fileParent;  // some record hangs below a file: then one thread links all
};

// Links the children of the parents thread t of threads owns, in list order: each goes
// into its parent's Children and adds its own amounts to the parent's direct totals.
// Every thread reads all of the notes but writes only its own parents, so the lists
// come out as one thread would make them.
//
// The fresh lists are first sized exactly: lists grown by doubling hold a quarter of
// unused room on average, which on a scan of millions of records is a tenth of its
// memory. The direct-child counters are borrowed for the count and cleared again.
void LinkShare(const TLinkInput& in, unsigned t, unsigned threads, TDeletedBelow& deletedBelow) {
  auto owned = [&](std::size_t i) { return in.kinds[i] != ELink::None && LinkerOf(in.parents[i], threads) == t; };
  if (in.reset) {
    for (std::size_t i = 0; i < in.kinds.size(); ++i) {
      if (in.kinds[i] == ELink::Deleted || !owned(i)) continue;
      TMFT_RECORD* const parent = in.parents[i];
      if (parent->Children != nullptr) parent->ThisFolderNumFiles += 1;
    }
    for (const PMFT_RECORD p : in.listed) {
      if (LinkerOf(p, threads) != t) continue;
      p->Children->reserve(static_cast<std::size_t>(p->ThisFolderNumFiles));
      p->ThisFolderNumFiles = 0;
    }
  }
  for (std::size_t i = 0; i < in.kinds.size(); ++i) {
    const PMFT_RECORD p = in.list[i];
    // Below a file (a damaged table) a child adds to the file's amounts only after the
    // file has set them, as it does in list order.
    if (in.fileParent && p != nullptr && !IsFolder(*p)) SetOwnAmounts(*p);
    if (!owned(i)) continue;
    TMFT_RECORD& parent = *in.parents[i];
    const ELink kind = in.kinds[i];
    if (kind == ELink::Deleted) {
      // Left out of the totals, but what lies below a deleted folder still counts. Its
      // children may stand later in the list, so every deleted folder is listed here;
      // an empty one adds nothing.
      if (p->Children != nullptr) deletedBelow[&parent].push_back(p);
      continue;
    }
    AppendChild(parent, p);
    if (kind == ELink::Folder) {
      parent.ThisFolderNumDirs += in.foldersOnly ? 0 : 1;
    } else {
      parent.ThisFolderNumFiles += 1;
      const std::uint64_t counted = p->DoNotCountFlag ? 0 : p->AllocSize;
      parent.ThisFolderTotSizeAlloc = SaturatingAdd(parent.ThisFolderTotSizeAlloc, counted);
      parent.ThisFolderTotSize = SaturatingAdd(parent.ThisFolderTotSize, p->FileSize);
    }
  }
}

// Links every record to its parent (LinkShare) on up to threads threads; returns the
// deleted folders below each parent. One thread links all where records hang below a
// file (a parent's own amounts are set in the same pass) and without a reset (linking
// may give a record its first list while another thread asks whether it has one).
TDeletedBelow LinkChildren(const TLinkInput& in, unsigned threads) {
  if (in.fileParent || !in.reset) threads = 1;
  std::vector<TDeletedBelow> deletedOf(threads);
  RunInShares(threads, threads, [&](unsigned t, std::size_t, std::size_t) { LinkShare(in, t, threads, deletedOf[t]); });
  // Each parent was linked by one thread: the maps share no key.
  for (unsigned t = 1; t < threads; ++t) deletedOf[0].merge(deletedOf[t]);
  return std::move(deletedOf[0]);
}

}  // namespace

void TNTFS_FILES::CalculateDirSizes(bool reset, bool wascsvfile) {
  const bool foldersOnly = wascsvfile && !CSVHasFilesFlag;

  std::int32_t a = 1;
  std::int32_t b = 1;
  if (FFileList.size() > 10 && FFileList[10] != nullptr && RecordName(*FFileList[10]) == u"$UpCase" &&
      FFileList[10]->FileSize > 0 && FFileList[10]->AllocSize > 0) {
    const auto size = static_cast<double>(FFileList[10]->FileSize);
    const auto allocated = static_cast<double>(FFileList[10]->AllocSize);
    a = CorrectionFactor(size / allocated);
    b = CorrectionFactor(allocated / size);
  }
  const TTotalsInput in{reset, foldersOnly, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)};

  // Each record's own amounts go to its parent only; the sums of whole subtrees are
  // added afterwards, children before parents, so a tree of any depth costs one visit
  // per record.
  // The notes of the per-record pass, left uninitialised: the threads that fill them
  // also take the first touch of their fresh pages. A parent is set only for a kind
  // other than None, and read only then.
  const std::size_t count = FFileList.size();
  const auto kindsMemory = std::make_unique_for_overwrite<ELink[]>(count);
  const auto parentsMemory = std::make_unique_for_overwrite<PMFT_RECORD[]>(count);
  const std::span<ELink> kinds(kindsMemory.get(), count);
  const std::span<PMFT_RECORD> parents(parentsMemory.get(), count);
  const unsigned threads = TotalsThreads(count);
  std::vector<TShareFindings> found(threads);
  RunInShares(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
    PrepareShare(FFileList, from, to, in, kinds, parents, found[t]);
  });
  bool fileParent = false;
  for (const TShareFindings& share : found) fileParent = fileParent || share.fileParent;
  std::vector<PMFT_RECORD> listed;
  if (reset) {
    for (const TShareFindings& share : found) listed.insert(listed.end(), share.listed.begin(), share.listed.end());
  }
  const TDeletedBelow deletedBelow =
      LinkChildren(TLinkInput{FFileList, kinds, parents, listed, reset, foldersOnly, fileParent}, threads);
  AddSubtreeTotals(foldersOnly, deletedBelow);
}

void TNTFS_FILES::AddSubtreeTotals(bool foldersOnly,
                                   const std::unordered_map<PMFT_RECORD, std::vector<PMFT_RECORD>>& deletedBelow) {
  // What a subtree adds to every folder above it.
  struct Sum {
    std::int32_t files = 0;
    std::int32_t dirs = 0;
    std::uint64_t size = 0;
    std::uint64_t allocated = 0;
    double newest = 0;
    bool dated = false;

    void Add(const Sum& other) {
      files += other.files;
      dirs += other.dirs;
      size = SaturatingAdd(size, other.size);
      allocated = SaturatingAdd(allocated, other.allocated);
      if (other.dated && (!dated || other.newest > newest)) newest = other.newest, dated = true;
    }
  };
  auto own = [&](const TMFT_RECORD& p) {
    Sum sum;
    if (p.Deleted) return sum;
    if (IsFolder(p)) {
      sum.dirs = foldersOnly ? 0 : 1;
    } else {
      sum.files = 1;
      sum.size = p.FileSize;
      sum.allocated = p.DoNotCountFlag ? 0 : p.AllocSize;
      sum.newest = p.ModifiedDate;
      sum.dated = true;
    }
    return sum;
  };
  const std::vector<PMFT_RECORD> none;
  // Asked for every record, while deleted folders are rare: most passes have none.
  const bool anyDeleted = !deletedBelow.empty();
  auto deletedChildren = [&](PMFT_RECORD p) -> const std::vector<PMFT_RECORD>& {
    if (!anyDeleted) return none;
    const auto found = deletedBelow.find(p);
    return found == deletedBelow.end() ? none : found->second;
  };
  auto hasChildren = [&](PMFT_RECORD p) {
    return (p->Children != nullptr && !p->Children->empty()) || !deletedChildren(p).empty();
  };
  auto apply = [&](TMFT_RECORD& q, const Sum& sum) {
    q.SubFoldersNumFiles += sum.files;
    q.SubFoldersNumDirs += sum.dirs;
    q.SubFoldersTotSize = SaturatingAdd(q.SubFoldersTotSize, sum.size);
    q.SubFoldersTotSizeAlloc = SaturatingAdd(q.SubFoldersTotSizeAlloc, sum.allocated);
    if (FShowMaxModifiedDate && sum.dated && sum.newest > q.ModifiedDate) q.ModifiedDate = sum.newest;
  };

  auto forEachChild = [&](PMFT_RECORD folder, auto&& visit) {
    if (folder->Children != nullptr) {
      for (const PMFT_RECORD child : *folder->Children) visit(child);
    }
    for (const PMFT_RECORD child : deletedChildren(folder)) visit(child);
  };

  struct Frame {
    PMFT_RECORD folder;
    std::size_t next = 0;  // over Children, then over the deleted children
    Sum below;
  };
  // Adds up the subtree below top, applying each folder's sum within it (top's too),
  // notes the folders summed, and returns what lies below top.
  auto sumFrom = [&](PMFT_RECORD top, std::vector<PMFT_RECORD>& summed, std::unordered_set<PMFT_RECORD>* seen) {
    std::vector<Frame> stack{Frame{top, 0, Sum{}}};
    if (seen) seen->insert(top);
    for (;;) {
      Frame& frame = stack.back();
      const std::size_t listed = frame.folder->Children != nullptr ? frame.folder->Children->size() : 0;
      const std::vector<PMFT_RECORD>& deleted = deletedChildren(frame.folder);
      if (frame.next < listed + deleted.size()) {
        const PMFT_RECORD child =
            frame.next < listed ? (*frame.folder->Children)[frame.next] : deleted[frame.next - listed];
        ++frame.next;
        if (hasChildren(child) && (!seen || seen->insert(child).second)) {
          stack.push_back(Frame{child, 0, Sum{}});  // frame is not used after this
        } else {
          frame.below.Add(own(*child));
        }
        continue;
      }
      const Frame done = frame;
      stack.pop_back();
      apply(*done.folder, done.below);
      summed.push_back(done.folder);
      if (stack.empty()) return done.below;
      stack.back().below.Add(own(*done.folder));
      stack.back().below.Add(done.below);
    }
  };

  std::size_t withChildren = 0;
  const std::vector<PMFT_RECORD> tops = TopsWithChildren(FFileList, hasChildren, withChildren);

  // The subtrees below the tops' children share no folder: they are added up in
  // parallel, each by one thread, and the tops from their sums afterwards.
  struct Subtree {
    PMFT_RECORD folder;
    Sum below;
    std::vector<PMFT_RECORD> summed;
  };
  std::vector<Subtree> subtrees;
  for (const PMFT_RECORD top : tops) {
    forEachChild(top, [&](PMFT_RECORD child) {
      if (hasChildren(child)) subtrees.push_back(Subtree{child, Sum{}, {}});
    });
  }
  RunEach(subtrees.size(), TotalsThreads(FFileList.size()), [&](std::size_t i) {
    subtrees[i].below = sumFrom(subtrees[i].folder, subtrees[i].summed, nullptr);
  });
  std::vector<PMFT_RECORD> summed;  // folders whose subtree is added up
  std::size_t subtree = 0;
  for (const PMFT_RECORD top : tops) {
    Sum below;
    forEachChild(top, [&](PMFT_RECORD child) {
      below.Add(own(*child));
      if (hasChildren(child)) below.Add(subtrees[subtree++].below);
    });
    apply(*top, below);
    summed.push_back(top);
  }
  std::size_t summedCount = summed.size();
  for (const Subtree& done : subtrees) summedCount += done.summed.size();
  if (summedCount == withChildren) return;

  // Folders on a parent chain that loops hang below no top: each loop is summed from
  // its first member, entering no folder twice.
  std::unordered_set<PMFT_RECORD> visited(summed.begin(), summed.end());
  for (const Subtree& done : subtrees) visited.insert(done.summed.begin(), done.summed.end());
  for (const PMFT_RECORD p : FFileList) {
    if (p != nullptr && hasChildren(p) && !visited.contains(p)) sumFrom(p, summed, &visited);
  }
}

void TNTFS_FILES::LeaveOutImpossibleSizes() {
  std::uint64_t capacity = 0;
  if (FVolData.TotalClusters <= 0 ||
      __builtin_mul_overflow(std::uint64_t(FVolData.TotalClusters), std::uint64_t(FVolData.BytesPerCluster), &capacity))
    return;  // the capacity is unknown: nothing to hold the sizes against
  for (const PMFT_RECORD r : FFileList) {
    if (r == nullptr || r->AllocSize <= capacity) continue;
    DebugLog("Damaged record " + std::to_string(r->RecNo) + ": allocated size " + std::to_string(r->AllocSize) +
             " is beyond the volume's capacity " + std::to_string(capacity) + "; left out of the totals");
    r->AllocSize = 0;
  }
}

void TNTFS_FILES::RemoveOrphans() {
  const std::int32_t rootPosition = SearchDirRec(kRootRecord);
  const PMFT_RECORD root = rootPosition >= 0 ? FDirList[rootPosition] : nullptr;

  // Decide first, free afterwards: freeing while deciding would leave the records below
  // a freed folder pointing at freed memory.
  const std::vector<std::size_t> orphans = OrphanPositions(FFileList, root);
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
