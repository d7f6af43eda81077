// Folder totals: CalculateDirSizes adds counts, sizes,
// allocated sizes and (on request) the newest modified date up the folder tree and
// builds each folder's Children. The clean-up of a table pass is PassCleanUp.cpp's,
// releasing records RecordRelease.cpp's.
//
// Totals are summed bottom-up over the Children lists, one visit per record, so a tree
// of any depth costs linear time; on long lists the per-record work, the linking of
// children to their parents and the subtrees below the tops' children are shared among
// threads, with the same results as one.
// Records on a parent chain that loops (only a damaged table can make one) hang below
// no top folder; each loop is summed from its first member, entering no folder twice.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/Process.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordCounts.h"
#include "scan/detail/CsvStatedTotals.h"
#include "scan/detail/FolderSums.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/Shares.h"

namespace veltrum::scan {

namespace {

using detail::AddDirect;
using detail::ApplySubtree;
using detail::RunEach;
using detail::RunInShares;
using detail::SetFileTotals;
using detail::SubtreeSum;

// A volume's table, or a dump of one: its records are the file system's own.
bool ReadFromTable(TSourceKind kind) { return kind == TSourceKind::Volume || kind == TSourceKind::Dump; }

// The ratio between the true and the assumed cluster size, rounded half to even and
// never below 1.
std::int32_t CorrectionFactor(double ratio) {
  const double rounded = std::nearbyint(ratio);
  if (!(rounded >= 1)) return 1;
  return rounded >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                              : static_cast<std::int32_t>(rounded);
}

// Clusters are a power of two from 512 bytes to 2 MiB; a table read with the assumed
// 4096 is off by a power of two from 1/8 to 512. Any other ratio comes from damaged
// sizes of the upper-case file, and applying it would wrap every allocated size.
bool PlausibleClusterRatio(const detail::TAllocationCorrection& correction) {
  constexpr std::int32_t kLargestClusterRatio = 512;  // 2 MiB / 4096
  constexpr std::int32_t kSmallestClusterRatio = 8;   // 4096 / 512
  return std::has_single_bit(std::uint32_t(correction.a)) && correction.a <= kLargestClusterRatio &&
         std::has_single_bit(std::uint32_t(correction.b)) && correction.b <= kSmallestClusterRatio;
}

}  // namespace

// Entry 10 of a table read is $UpCase, whose 131,072 bytes fill whole clusters of up to
// 128 KiB: its allocated size tells whether the table was read with the right cluster
// size, where nothing stated it (a larger cluster it cannot tell from 128 KiB).
detail::TAllocationCorrection detail::AllocationCorrection(std::span<const PMFT_RECORD> list) {
  TAllocationCorrection correction;
  if (list.size() > 10 && list[10] != nullptr && RecordName(*list[10]) == u"$UpCase" && list[10]->FileSize > 0 &&
      list[10]->AllocSize > 0) {
    const auto size = static_cast<double>(list[10]->FileSize);
    const auto allocated = static_cast<double>(list[10]->AllocSize);
    correction.a = CorrectionFactor(size / allocated);
    correction.b = CorrectionFactor(allocated / size);
  }
  if (!PlausibleClusterRatio(correction)) correction = {.implausible = true};
  return correction;
}

namespace {

void AppendChild(TMFT_RECORD& folder, PMFT_RECORD child) {
  if (folder.Children == nullptr) folder.Children = new TRecordList;
  folder.Children->push_back(child);
}

// The per-record work of the totals (resetting, the cluster-size correction, a file's
// own amounts) reads and writes only the record itself: on long lists it is split among
// threads by ranges of the list. It also notes each record's parent and kind in compact
// arrays, so the serial passes that follow (counting and filling the Children lists)
// read little of the records themselves.
constexpr std::size_t kRecordsPerTotalsThread = std::size_t(1) << 16;
constexpr unsigned kMostTotalsThreads = 8;

unsigned TotalsThreads(std::size_t records) {
  return detail::ShareThreads(records, kRecordsPerTotalsThread, kMostTotalsThreads);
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

// What a record hands to its parent.
enum class ELink : std::uint8_t { None, Deleted, Folder, File };

struct TTotalsInput {
  bool reset;
  bool foldersOnly;
  bool tableRead;      // the folders' records hold what their own streams allocate
  std::uint64_t a, b;  // the cluster-size correction, a / b
};

// An allocated size corrected by a / b, at most the largest size rather than wrapped.
std::uint64_t CorrectedAllocation(std::uint64_t allocated, const TTotalsInput& in) {
  std::uint64_t scaled;
  return __builtin_mul_overflow(allocated, in.a, &scaled) ? UINT64_MAX / in.b : scaled / in.b;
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

using TDeletedBelow = std::unordered_map<PMFT_RECORD, std::vector<PMFT_RECORD>>;

// The thread that links the children of a parent: chosen by the parent's address, so
// that each parent's list and counters have one writer.
unsigned LinkerOf(const TMFT_RECORD* parent, unsigned threads) {
  const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(parent) * 0x9E3779B97F4A7C15ull;
  return static_cast<unsigned>((mixed >> 32) % threads);
}

// What a record hands to its parent, read from the record; kind None for a nil record
// or one without a parent (a top).
struct TLinkNote {
  ELink kind = ELink::None;
  PMFT_RECORD parent = nullptr;
};

TLinkNote LinkNoteOf(const TMFT_RECORD* p) {
  if (p == nullptr) return {};
  TMFT_RECORD* const parent = p->ParentMFTRec != p ? p->ParentMFTRec : nullptr;
  if (parent == nullptr) return {};
  if (p->Deleted) return {ELink::Deleted, parent};
  return {IsFolder(*p) ? ELink::Folder : ELink::File, parent};
}

// The linking thread of each record's parent, one byte per position in the list
// (kNoLinker: nothing to link). Going through it, each thread visits its children in
// list order, reading only the bytes of the others' (a pass over the records themselves
// would cost every thread a cache miss per record; positions kept per thread cost four
// bytes a record at the totals' peak of memory).
using TLinkers = std::vector<std::uint8_t>;
constexpr std::uint8_t kNoLinker = 0xFF;
static_assert(kMostTotalsThreads < kNoLinker);

// What one share of the per-record pass found.
struct TShareFindings {
  std::vector<PMFT_RECORD> listed;   // records with a Children list
  std::vector<PMFT_RECORD> notRead;  // records not read whole
  bool fileParent = false;           // some record hangs below a file (a damaged table)
};

// Resets, corrects and sets the own amounts of the records in [from, to), and notes
// for each one with a parent the thread of `threads` that will link it (in linkers,
// when given: sized for the list, kNoLinker throughout). Reads other records only for
// flags no share writes. The lower-bound marks above unread records are made afresh
// from the notRead found, so a mark goes once what fell short is read whole or gone.
void PrepareShare(std::span<const PMFT_RECORD> list, std::size_t from, std::size_t to, const TTotalsInput& in,
                  TLinkers* linkers, unsigned threads, TShareFindings& found) {
  for (std::size_t i = from; i < to; ++i) {
    const PMFT_RECORD p = list[i];
    if (p == nullptr) continue;
    if (in.reset) {
      ResetRecord(*p, in.foldersOnly);
      if (p->Children != nullptr) found.listed.push_back(p);
    }
    p->AllocSize = CorrectedAllocation(p->AllocSize, in);
    if (!IsFolder(*p))
      SetFileTotals(*p);
    else if (in.reset)
      p->SubFoldersTotSizeAlloc = detail::SaturatingAdd(p->SubFoldersTotSizeAlloc, FolderOwnAllocated(*p, in.tableRead));
    p->FileFlags &= ~kRecordHoldsUnread;
    if (IsNotRead(*p)) found.notRead.push_back(p);
    const TLinkNote note = LinkNoteOf(p);
    if (note.kind == ELink::None) continue;
    if (!IsFolder(*note.parent)) found.fileParent = true;
    if (linkers != nullptr) (*linkers)[i] = static_cast<std::uint8_t>(LinkerOf(note.parent, threads));
  }
}

// What one linking thread has to know of the pass.
struct TLinkInput {
  std::span<const PMFT_RECORD> list;
  std::span<const PMFT_RECORD> listed;  // the records given a fresh Children list
  bool reset;                           // every folder has a list before linking starts
  bool foldersOnly;
  bool fileParent;  // some record hangs below a file: then one thread links all
};

// Visits, in list order, the positions with a parent that thread t links: all of them
// when the linkers were not noted (one thread).
template <typename Visit>
void ForEachOwned(const TLinkInput& in, const TLinkers* linkers, unsigned t, Visit visit) {
  if (linkers == nullptr) {
    for (std::size_t i = 0; i < in.list.size(); ++i) {
      if (const TLinkNote note = LinkNoteOf(in.list[i]); note.kind != ELink::None) visit(i, note);
    }
    return;
  }
  const std::uint8_t own = static_cast<std::uint8_t>(t);
  const std::uint8_t* const linker = linkers->data();
  for (std::size_t i = 0; i < linkers->size(); ++i) {
    if (linker[i] == own) visit(i, LinkNoteOf(in.list[i]));
  }
}

// Links the children of the parents thread t of threads owns, in list order: each goes
// into its parent's Children and adds its own amounts to the parent's direct totals.
// Every parent is linked by one thread only, so the lists come out as one thread would
// make them.
//
// The fresh lists are first sized exactly: lists grown by doubling hold a quarter of
// unused room on average, which on a scan of millions of records is a tenth of its
// memory. The direct-child counters are borrowed for the count and cleared again.
void LinkShare(const TLinkInput& in, const TLinkers* linkers, unsigned t, unsigned threads,
               TDeletedBelow& deletedBelow) {
  if (in.reset) {
    ForEachOwned(in, linkers, t, [&](std::size_t, const TLinkNote& note) {
      if (note.kind != ELink::Deleted && note.parent->Children != nullptr) note.parent->ThisFolderNumFiles += 1;
    });
    for (const PMFT_RECORD p : in.listed) {
      if (LinkerOf(p, threads) != t) continue;
      p->Children->reserve(static_cast<std::size_t>(p->ThisFolderNumFiles));
      p->ThisFolderNumFiles = 0;
    }
  }
  auto link = [&](std::size_t i, const TLinkNote& note) {
    const PMFT_RECORD p = in.list[i];
    TMFT_RECORD& parent = *note.parent;
    const ELink kind = note.kind;
    if (kind == ELink::Deleted) {
      // Left out of the totals, but what lies below a deleted folder still counts. Its
      // children may stand later in the list, so every deleted folder is listed here;
      // an empty one adds nothing.
      if (p->Children != nullptr) deletedBelow[&parent].push_back(p);
      return;
    }
    AppendChild(parent, p);
    AddDirect(parent, OwnCounts(*p, in.foldersOnly));  // a deleted record returned above
  };
  if (!in.fileParent) return ForEachOwned(in, linkers, t, link);
  // Below a file (a damaged table; one thread links all) a child adds to the file's
  // amounts only after the file has set them, as it does in list order.
  for (std::size_t i = 0; i < in.list.size(); ++i) {
    const PMFT_RECORD p = in.list[i];
    if (p != nullptr && !IsFolder(*p)) SetFileTotals(*p);
    if (const TLinkNote note = LinkNoteOf(p); note.kind != ELink::None) link(i, note);
  }
}

// Links every record to its parent (LinkShare), on `threads` threads when the linkers
// were noted for them, else on one; returns the deleted folders below each parent.
TDeletedBelow LinkChildren(const TLinkInput& in, const TLinkers* linkers, unsigned threads) {
  if (linkers == nullptr) threads = 1;
  std::vector<TDeletedBelow> deletedOf(threads);
  RunInShares(threads, threads, [&](unsigned t, std::size_t, std::size_t) {
    LinkShare(in, linkers, t, threads, deletedOf[t]);
  });
  // Each parent was linked by one thread: the maps share no key.
  for (unsigned t = 1; t < threads; ++t) deletedOf[0].merge(deletedOf[t]);
  return std::move(deletedOf[0]);
}

}  // namespace

bool TNTFS_FILES::ReadFoldersOnlyListing() const {
  const TSlowState* slow = Slow();
  return FSourceRead == TSourceKind::CsvListing && slow && !slow->Csv.HasFiles;
}

void TNTFS_FILES::CalculateDirSizes(bool reset) {
  if (std::exchange(FTotalsAddedUp, false) && reset) return;  // the scan added them up as it went
  const bool foldersOnly = ReadFoldersOnlyListing();
  // Only a table read with a cluster size nothing stated is corrected: where the volume
  // states it, it holds (the pass tells an upper-case file that disagrees with it). Entry
  // 10 is the upper-case file of a table only: in a folder, on a device or in a listing
  // it is whatever file came eleventh, and may bear that name.
  const bool assumed = FSourceRead == TSourceKind::Dump && ClusterSizeAssumed();
  const detail::TAllocationCorrection correction =
      assumed ? detail::AllocationCorrection(FFileList) : detail::TAllocationCorrection{};
  if (correction.implausible && !std::exchange(FToldUpCaseDamage, true))
    AddWarning(platform::Said("The table's upper-case file $UpCase is damaged: its sizes name no cluster size, so "
                              "allocated sizes are shown as read with %1-byte clusters")
                   .Count(FVolData.BytesPerCluster));
  const bool tableRead = ReadFromTable(FSourceRead);
  const TTotalsInput in{reset, foldersOnly, tableRead, static_cast<std::uint64_t>(correction.a),
                        static_cast<std::uint64_t>(correction.b)};

  // Each record's own amounts go to its parent only; the sums of whole subtrees are
  // added afterwards, children before parents, so a tree of any depth costs one visit
  // per record.
  // Linking runs on several threads, each linking the children of its own parents,
  // only after a reset (without one, linking may give a record its first list while
  // another thread asks whether it has one) and when no record hangs below a file (a
  // parent's own amounts are then set in the same pass): the per-record pass notes
  // each record's linking thread for them.
  const std::size_t count = FFileList.size();
  const unsigned threads = TotalsThreads(count);
  const bool sharedLinking = reset && threads > 1;
  TLinkers linkers;
  if (sharedLinking) linkers.assign(count, kNoLinker);
  std::vector<TShareFindings> found(threads);
  RunInShares(count, threads, [&](unsigned t, std::size_t from, std::size_t to) {
    PrepareShare(FFileList, from, to, in, sharedLinking ? &linkers : nullptr, threads, found[t]);
  });
  bool fileParent = false;
  for (const TShareFindings& share : found) {
    fileParent = fileParent || share.fileParent;
    detail::MarkHoldersOfUnread(share.notRead);
  }
  std::vector<PMFT_RECORD> listed;
  if (reset) {
    for (const TShareFindings& share : found) listed.insert(listed.end(), share.listed.begin(), share.listed.end());
  }
  if (fileParent) TLinkers().swap(linkers);
  const TDeletedBelow deletedBelow = LinkChildren(TLinkInput{FFileList, listed, reset, foldersOnly, fileParent},
                                                  linkers.empty() ? nullptr : &linkers, threads);
  AddSubtreeTotals(foldersOnly, deletedBelow);
  // A partial listing's folder rows count what its export left out below them.
  if (const TSlowState* slow = Slow(); slow && FSourceRead == TSourceKind::CsvListing)
    detail::AddUnlisted(FFileList, slow->Csv.Unlisted);
}

namespace {

// Adds up subtrees over the linked children and the deleted folders noted below each
// parent, writing every folder's sum into it.
class SubtreeSummer {
 public:
  SubtreeSummer(bool foldersOnly, bool tableRead, bool showNewest, const TDeletedBelow& deletedBelow)
      : foldersOnly_(foldersOnly), tableRead_(tableRead), showNewest_(showNewest), deletedBelow_(deletedBelow),
        anyDeleted_(!deletedBelow.empty()) {}

  // What a record counts for by itself in its parent's sum: a folder's own streams too.
  SubtreeSum Own(const TMFT_RECORD& p) const {
    SubtreeSum own = SubtreeSum::Of(OwnCounts(p, foldersOnly_), p.ModifiedDate);
    own.allocated = detail::SaturatingAdd(own.allocated, FolderOwnAllocated(p, tableRead_));
    return own;
  }

  bool HasChildren(PMFT_RECORD p) const {
    return (p->Children != nullptr && !p->Children->empty()) || !DeletedChildren(p).empty();
  }

  // Writes the sum of what lies below a folder into it.
  void Apply(TMFT_RECORD& q, const SubtreeSum& sum) const { ApplySubtree(q, sum, showNewest_); }

  template <class Visit>
  void ForEachChild(PMFT_RECORD folder, Visit&& visit) const {
    if (folder->Children != nullptr) {
      for (const PMFT_RECORD child : *folder->Children) visit(child);
    }
    for (const PMFT_RECORD child : DeletedChildren(folder)) visit(child);
  }

  // Adds up the subtree below top, applying each folder's sum within it (top's too),
  // notes the folders summed, and returns what lies below top. With seen, no folder in
  // it is entered (again).
  SubtreeSum SumFrom(PMFT_RECORD top, std::vector<PMFT_RECORD>& summed, std::unordered_set<PMFT_RECORD>* seen) const {
    struct Frame {
      PMFT_RECORD folder;
      std::size_t next = 0;  // over Children, then over the deleted children
      SubtreeSum below;
    };
    std::vector<Frame> stack{Frame{top, 0, SubtreeSum{}}};
    if (seen) seen->insert(top);
    for (;;) {
      Frame& frame = stack.back();
      const std::size_t listed = frame.folder->Children != nullptr ? frame.folder->Children->size() : 0;
      const std::vector<PMFT_RECORD>& deleted = DeletedChildren(frame.folder);
      if (frame.next < listed + deleted.size()) {
        const PMFT_RECORD child =
            frame.next < listed ? (*frame.folder->Children)[frame.next] : deleted[frame.next - listed];
        ++frame.next;
        if (HasChildren(child) && (!seen || seen->insert(child).second)) {
          stack.push_back(Frame{child, 0, SubtreeSum{}});  // frame is not used after this
        } else {
          frame.below.Add(Own(*child));
        }
        continue;
      }
      const Frame done = frame;
      stack.pop_back();
      Apply(*done.folder, done.below);
      summed.push_back(done.folder);
      if (stack.empty()) return done.below;
      stack.back().below.Add(Own(*done.folder));
      stack.back().below.Add(done.below);
    }
  }

 private:
  const std::vector<PMFT_RECORD>& DeletedChildren(PMFT_RECORD p) const {
    // Asked for every record, while deleted folders are rare: most passes have none.
    if (!anyDeleted_) return none_;
    const auto found = deletedBelow_.find(p);
    return found == deletedBelow_.end() ? none_ : found->second;
  }

  const bool foldersOnly_;
  const bool tableRead_;
  const bool showNewest_;
  const TDeletedBelow& deletedBelow_;
  const bool anyDeleted_;
  const std::vector<PMFT_RECORD> none_;
};

// A subtree below a top's child, added up by one thread.
struct Subtree {
  PMFT_RECORD folder;
  SubtreeSum below;
  std::vector<PMFT_RECORD> summed;
};

}  // namespace

void TNTFS_FILES::AddSubtreeTotals(bool foldersOnly,
                                   const std::unordered_map<PMFT_RECORD, std::vector<PMFT_RECORD>>& deletedBelow) {
  const bool tableRead = ReadFromTable(FSourceRead);
  const SubtreeSummer summer(foldersOnly, tableRead, FShowMaxModifiedDate, deletedBelow);
  const auto hasChildren = [&](PMFT_RECORD p) { return summer.HasChildren(p); };
  std::size_t withChildren = 0;
  const std::vector<PMFT_RECORD> tops = TopsWithChildren(FFileList, hasChildren, withChildren);

  // The subtrees below the tops' children share no folder: they are added up in
  // parallel, each by one thread, and the tops from their sums afterwards.
  std::vector<Subtree> subtrees;
  for (const PMFT_RECORD top : tops) {
    summer.ForEachChild(top, [&](PMFT_RECORD child) {
      if (hasChildren(child)) subtrees.push_back(Subtree{child, SubtreeSum{}, {}});
    });
  }
  RunEach(subtrees.size(), TotalsThreads(FFileList.size()), [&](std::size_t i) {
    subtrees[i].below = summer.SumFrom(subtrees[i].folder, subtrees[i].summed, nullptr);
  });
  std::vector<PMFT_RECORD> summed;  // folders whose subtree is added up
  std::size_t subtree = 0;
  for (const PMFT_RECORD top : tops) {
    SubtreeSum below;
    summer.ForEachChild(top, [&](PMFT_RECORD child) {
      below.Add(summer.Own(*child));
      if (hasChildren(child)) below.Add(subtrees[subtree++].below);
    });
    summer.Apply(*top, below);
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
    if (p != nullptr && hasChildren(p) && !visited.contains(p)) summer.SumFrom(p, summed, &visited);
  }
}

}  // namespace veltrum::scan
