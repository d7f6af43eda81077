// The clean-up after a table pass: allocated sizes beyond the volume's capacity are left
// out of the totals (LeaveOutImpossibleSizes), and the records that do not hang below
// the root are freed (RemoveOrphans). The pass runs both on one read of every record,
// shared among threads.
//
// Deciding whether a record hangs below the root is a walk up its parent chain. Walked
// for every record, that is the sum of all depths in cache misses; here each thread
// remembers, for the folders it met, whether they reach the root, so a record costs one
// look-up of its parent and a chain is walked once.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/DebugLog.h"
#include "scan/NtfsFiles.h"
#include "scan/RecordCounts.h"
#include "scan/detail/RecordBits.h"
#include "scan/detail/Shares.h"
#include "scan/detail/VolumeCapacity.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr std::size_t kRecordsPerCleanUpThread = std::size_t(1) << 16;
constexpr unsigned kMostCleanUpThreads = 8;

// Whether a record hangs below the root: its parent chain reaches it (IsAncestor). With
// a nil root, the end of the chain stands for it. A chain of any depth is walked to its
// end; one that returns to a folder already on it is a loop and reaches no root.
class TRootReach {
 public:
  explicit TRootReach(const TMFT_RECORD* root) : root_(root), memo_(kMemoSlots) {}

  bool HangsBelowRoot(const TMFT_RECORD& record) { return Reaches(record.ParentMFTRec); }

 private:
  static constexpr std::size_t kMemoSlots = 4096;  // a direct-mapped cache of folders

  struct Remembered {
    const TMFT_RECORD* folder = nullptr;
    bool reaches = false;
  };

  Remembered& SlotOf(const TMFT_RECORD* folder) {
    const std::uint64_t mixed = reinterpret_cast<std::uintptr_t>(folder) * 0x9E3779B97F4A7C15ull;
    return memo_[mixed >> 52];  // 12 bits: kMemoSlots
  }

  bool Reaches(const TMFT_RECORD* folder) {
    chain_.clear();
    bool reaches = false;
    TChainLoopGuard guard(nullptr);
    for (const TMFT_RECORD* at = folder;; at = at->ParentMFTRec) {
      if (at == root_) {
        reaches = true;
        break;
      }
      if (at == nullptr || guard.Looped(at)) break;  // the chain ends without the root, or loops
      if (const Remembered& known = SlotOf(at); known.folder == at) {
        reaches = known.reaches;
        break;
      }
      chain_.push_back(at);
    }
    for (const TMFT_RECORD* walked : chain_) SlotOf(walked) = {walked, reaches};
    return reaches;
  }

  const TMFT_RECORD* root_;
  std::vector<Remembered> memo_;
  std::vector<const TMFT_RECORD*> chain_;
};
static_assert(std::size_t(1) << (64 - 52) == 4096);

// What the read of one share of the list found, as positions in the list (ascending),
// and the allocated sizes its records count (orphans and impossible sizes left out).
struct TCleanUpFindings {
  std::vector<std::size_t> impossible;  // allocated size beyond the capacity
  std::vector<std::size_t> orphans;
  std::uint64_t allocated = 0;
};

std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

void TNTFS_FILES::LeaveOutImpossibleSizes() { CleanUpAfterPass({.ImpossibleSizes = true}); }

void TNTFS_FILES::RemoveOrphans() { CleanUpAfterPass({.Orphans = true}); }

void TNTFS_FILES::CleanUpAfterPass(TPassCleanUp asked) {
  const std::optional<std::uint64_t> knownCapacity = detail::VolumeCapacity(FVolData);
  // Without a capacity there is nothing to hold the sizes against.
  const bool impossibleSizes = asked.ImpossibleSizes && knownCapacity.has_value();
  const bool orphans = asked.Orphans;
  const std::uint64_t capacity = knownCapacity.value_or(0);
  if (!impossibleSizes && !orphans) return;
  // Records the table's bitmap marks free go first: a file made again under the name of
  // one whose delete was cut short holds that name rightly.
  std::vector<const TMFT_RECORD*> detached =
      asked.RecordsMarkedFree ? DetachRecordsMarkedFree() : std::vector<const TMFT_RECORD*>{};
  if (asked.PathsHeldTwice) {
    const std::vector<const TMFT_RECORD*> heldTwice = DetachPathsHeldTwice();
    const std::size_t middle = detached.size();
    detached.insert(detached.end(), heldTwice.begin(), heldTwice.end());
    std::inplace_merge(detached.begin(), detached.begin() + std::ptrdiff_t(middle), detached.end());
  }
  const std::int32_t rootPosition = SearchDirRec(kRootFolderRecNo);
  const PMFT_RECORD root = rootPosition >= 0 ? FDirList[rootPosition] : nullptr;

  // Decide first, free afterwards: freeing while deciding would leave the records below
  // a freed folder pointing at freed memory.
  const unsigned threads = detail::ShareThreads(FFileList.size(), kRecordsPerCleanUpThread, kMostCleanUpThreads);
  std::vector<TCleanUpFindings> found(threads);
  detail::RunInShares(FFileList.size(), threads, [&](unsigned t, std::size_t from, std::size_t to) {
    TRootReach reach(root);
    // Each allocation is below 2^64, and there are fewer than 2^64 of them. The few
    // found impossible or orphaned are taken off afterwards.
    unsigned __int128 allocated = 0;
    for (std::size_t position = from; position < to; ++position) {
      const PMFT_RECORD r = FFileList[position];
      if (r == nullptr) continue;
      allocated += CountedAllocated(*r);
      if (impossibleSizes && r->AllocSize > capacity) found[t].impossible.push_back(position);
      if (orphans && r != root && !reach.HangsBelowRoot(*r)) found[t].orphans.push_back(position);
    }
    std::vector<std::size_t> both;
    std::set_union(found[t].impossible.begin(), found[t].impossible.end(), found[t].orphans.begin(),
                   found[t].orphans.end(), std::back_inserter(both));
    for (const std::size_t position : both) allocated -= CountedAllocated(*FFileList[position]);
    found[t].allocated = allocated > UINT64_MAX ? UINT64_MAX : std::uint64_t(allocated);
  });
  for (const TCleanUpFindings& share : found) {
    for (const std::size_t position : share.impossible) {
      TMFT_RECORD& r = *FFileList[position];
      NoteDamagedRecord(r.RecNo, "allocated size " + std::to_string(r.AllocSize) +
                                     " is beyond the volume's capacity " + std::to_string(capacity) +
                                     "; left out of the totals");
      r.AllocSize = 0;
    }
  }
  std::vector<std::size_t> doomed;
  FAllocatedTotal = 0;
  for (const TCleanUpFindings& share : found) {
    doomed.insert(doomed.end(), share.orphans.begin(), share.orphans.end());
    FAllocatedTotal = SaturatingSum(FAllocatedTotal, share.allocated);
  }
  NoteOrphanedTrees(doomed, detached);
  FreeOrphans(doomed);
  if (impossibleSizes && FAllocatedTotal > capacity) LeaveOutClaimsBeyond(capacity);
}

void TNTFS_FILES::LeaveOutClaimsBeyond(std::uint64_t capacity) {
  // Each allocation fits the volume, but together they do not: clusters are claimed
  // twice, and which claim is false the table does not say. The largest claims are left
  // out until the rest fits, so that no total shown is larger than the volume.
  std::vector<PMFT_RECORD> claims;
  for (const PMFT_RECORD r : FFileList)
    if (r != nullptr && CountedAllocated(*r) > 0) claims.push_back(r);
  std::sort(claims.begin(), claims.end(), [](const TMFT_RECORD* a, const TMFT_RECORD* b) {
    return FieldValue(a->AllocSize) > FieldValue(b->AllocSize);
  });
  for (const PMFT_RECORD r : claims) {
    if (FAllocatedTotal <= capacity) break;
    FAllocatedTotal -= r->AllocSize;
    NoteDamagedRecord(r->RecNo, "allocated size " + std::to_string(r->AllocSize) +
                                    " with the others' is beyond the volume's capacity; left out of the totals");
    r->AllocSize = 0;
  }
}

void TNTFS_FILES::NoteOrphanedTrees(const std::vector<std::size_t>& orphans,
                                    const std::vector<const TMFT_RECORD*>& toldTops) {
  // Each tree cut off the root goes back to one fault: its top names no folder, or a
  // folder the table does not hold (a parent placeholder never filled), or the tree's
  // folders form a loop. What hangs below the top is what it held.
  const auto placeholder = [](const TMFT_RECORD& r) { return (r.FileRecFlags & kRecordInUse) == 0; };
  enum class Walk : std::uint8_t { NotYet, OnPath, Done };
  std::unordered_map<const TMFT_RECORD*, Walk> walk;
  for (const std::size_t position : orphans) walk.emplace(FFileList[position], Walk::NotYet);
  for (const std::size_t position : orphans) {
    const TMFT_RECORD& r = *FFileList[position];
    const TMFT_RECORD* parent = r.ParentMFTRec;
    if (placeholder(r) || std::binary_search(toldTops.begin(), toldTops.end(), &r)) continue;
    if (parent == nullptr) {
      NoteDamagedRecord(r.RecNo, "it names no folder, or one outside the table");
    } else if (placeholder(*parent) && IsBaseRecord(parent->RecNo)) {
      // The folder it names was read as a record in use of another kind: the name is
      // what is damaged.
      NoteDamagedRecord(r.RecNo, "it names a record that holds no folder as its folder");
    } else if (placeholder(*parent)) {
      // The folder is a free record or one that could not be read: the names in it are
      // lost, and told on the records that hold them, whose other names may be shown.
      NoteDamagedRecord(parent->RecNo, "records name it as their folder, but it holds no folder");
      NoteDamagedRecord(r.RecNo, "it holds a name in a folder the table does not hold");
    }
  }
  // A loop has no top: walk up from every orphan until the walk meets itself.
  std::vector<const TMFT_RECORD*> path;
  for (const std::size_t position : orphans) {
    path.clear();
    const TMFT_RECORD* at = FFileList[position];
    for (auto it = walk.find(at); it != walk.end() && it->second == Walk::NotYet && !placeholder(*at);
         it = walk.find(at)) {
      it->second = Walk::OnPath;
      path.push_back(at);
      at = at->ParentMFTRec;
    }
    if (const auto it = walk.find(at); it != walk.end() && it->second == Walk::OnPath)
      NoteDamagedRecord(at->RecNo, "the folders above it form a loop");
    for (const TMFT_RECORD* walked : path) walk[walked] = Walk::Done;
  }
}

void TNTFS_FILES::FreeOrphans(const std::vector<std::size_t>& orphans) {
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
    // A record whose own entry goes is no longer shown (copies and entries made by its
    // extension records are not its own).
    if (slot->BaseFileRec == 0 && !slot->DoNotCountFlag && (slot->FileRecFlags & kRecordInUse) != 0)
      MarkRecord(FUnshownRecordMarks, slot->RecNo);
    FreeMFTRecordData(slot);
    DisposeMFTRecord(slot);
    slot = nullptr;
  }
}

}  // namespace veltrum::scan
