#include "scan/detail/CsvStatedTotals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "platform/pure/MessageText.h"
#include "platform/pure/ShownInput.h"
#include "scan/RecordCounts.h"
#include "scan/detail/FolderSums.h"

namespace veltrum::scan::detail {
namespace {

using platform::Counted;
using platform::Said;

// The amounts a folder row states, in this order.
enum EAmount : std::size_t { kFiles, kFolders, kSize, kAllocated, kAmounts };

// Sums stop at the largest value (the totals past it are told on their own); a
// difference of two needs the sign and 64 bits.
using TAmounts = std::array<std::uint64_t, kAmounts>;
using TDiffs = std::array<__int128, kAmounts>;

void Add(TAmounts& to, const TAmounts& amounts) {
  for (std::size_t i = 0; i < kAmounts; ++i) {
    if (__builtin_add_overflow(to[i], amounts[i], &to[i])) to[i] = std::numeric_limits<std::uint64_t>::max();
  }
}

void Add(TDiffs& to, const TDiffs& diffs) {
  for (std::size_t i = 0; i < kAmounts; ++i) to[i] += diffs[i];
}

bool AnyOf(const TDiffs& diffs) {
  for (const __int128 diff : diffs)
    if (diff != 0) return true;
  return false;
}

TAmounts Stated(const TMFT_RECORD& folder) {
  const auto count = [](std::int32_t value) { return static_cast<std::uint64_t>(value < 0 ? 0 : value); };
  return {count(folder.SubFoldersNumFiles), count(folder.SubFoldersNumDirs), FieldValue(folder.FileSize),
          FieldValue(folder.AllocSize)};
}

// What is known of one folder of the listing.
struct TFolder {
  TAmounts read{};    // what the rows below it hold
  TDiffs below{};     // the differences the folders directly below it pass up
  TDiffs own{};       // stated minus read; for a folder without a row, what it passes up
  TDiffs unlisted{};  // a partial listing: what its row states beyond what lies below it
  std::uint64_t ownStreams = 0;  // allocated bytes of its own, which no row lists
  TStatedCounts counts;    // what its row states of the counts
  bool row = false;        // the listing has its row
  bool belowRow = false;   // a folder with a row lies above it
  bool holdsFile = false;  // a file row lies directly in it
};

// "1 file", "302 bytes": the size of one amount's difference.
platform::TMessageText Amount(std::size_t amount, std::uint64_t size) {
  switch (amount) {
    case kFiles: return Counted("%1 file", "%1 files", size);
    case kFolders: return Counted("%1 folder", "%1 folders", size);
    case kSize: return Counted("%1 byte", "%1 bytes", size);
    default: break;
  }
  return Counted("%1 allocated byte", "%1 allocated bytes", size);
}

// "1 file, 2 folders and 302 bytes": at most one part for each amount.
platform::TMessageText Joined(std::vector<platform::TMessageText> parts) {
  static_assert(kAmounts == 4, "a list of each length the amounts can make");
  platform::TMessageText list;
  switch (parts.size()) {
    case 1: return std::move(parts[0]);
    case 2: list = Said("%1 and %2"); break;
    case 3: list = Said("%1, %2 and %3"); break;
    default: list = Said("%1, %2, %3 and %4"); break;
  }
  for (platform::TMessageText& part : parts) list.Part(std::move(part));
  return list;
}

// "1 file and 302 bytes fewer", "2 folders fewer and 10 bytes more".
platform::TMessageText Difference(const TDiffs& diffs) {
  std::vector<platform::TMessageText> fewer;
  std::vector<platform::TMessageText> more;
  for (std::size_t i = 0; i < kAmounts; ++i) {
    if (diffs[i] == 0) continue;
    const auto size = static_cast<std::uint64_t>(diffs[i] < 0 ? -diffs[i] : diffs[i]);
    (diffs[i] > 0 ? fewer : more).push_back(Amount(i, size));
  }
  if (more.empty()) return Said("%1 fewer").Part(Joined(std::move(fewer)));
  if (fewer.empty()) return Said("%1 more").Part(Joined(std::move(more)));
  return Said("%1 fewer and %2 more").Part(Joined(std::move(fewer))).Part(Joined(std::move(more)));
}

TOwnCounts AsCounts(const TDiffs& amounts) {
  const auto count = [](__int128 value) {
    return static_cast<std::int32_t>(std::min<__int128>(value, std::numeric_limits<std::int32_t>::max()));
  };
  const auto bytes = [](__int128 value) {
    return static_cast<std::uint64_t>(std::min<__int128>(value, std::numeric_limits<std::uint64_t>::max()));
  };
  return {count(amounts[kFiles]), count(amounts[kFolders]), bytes(amounts[kSize]), bytes(amounts[kAllocated])};
}

// The folders of a listing, each with what its row states and what lies below it.
class TFolders {
 public:
  TFolders(std::span<const PMFT_RECORD> list, const TListingFolders& listing) : list_(list), listing_(listing) {
    Index();
  }

  bool AnyRow() const { return anyRow_; }
  void AddUpFromBelow();
  TStatedTotalsCheck Results() const;

 private:
  // Every folder before what lies in it: one pass from the top sets what lies above.
  void Index();
  void Settle(const TMFT_RECORD& record, TFolder& folder) const;
  void PassUp(const TMFT_RECORD& record, const TFolder& folder, TFolder& parent) const;
  TFolder* ParentOf(const TMFT_RECORD& record) {
    const PMFT_RECORD parent = record.ParentMFTRec;  // the record is packed: no reference into it
    if (parent == nullptr) return nullptr;
    const auto found = slotOf_.find(parent);
    return found == slotOf_.end() ? nullptr : &folders_[found->second];
  }
  const TFolder& Of(PMFT_RECORD folder) const { return folders_[slotOf_.at(folder)]; }

  std::span<const PMFT_RECORD> list_;
  const TListingFolders& listing_;
  bool anyRow_ = false;
  std::unordered_map<PMFT_RECORD, std::size_t> slotOf_;
  std::vector<TFolder> folders_;
};

void TFolders::Index() {
  for (const PMFT_RECORD record : list_) {
    if (record == nullptr || !IsFolder(*record)) continue;
    TFolder folder;
    folder.row = !listing_.isMade(record);
    if (folder.row) folder.counts = listing_.stated(record);
    anyRow_ = anyRow_ || folder.row;
    if (const TFolder* parent = ParentOf(*record)) folder.belowRow = parent->row || parent->belowRow;
    slotOf_.emplace(record, folders_.size());
    folders_.push_back(folder);
  }
}

// One pass from the bottom: each folder's differences are settled once all below it is
// added, then passed to its parent.
void TFolders::AddUpFromBelow() {
  for (auto at = list_.rbegin(); at != list_.rend(); ++at) {
    const PMFT_RECORD record = *at;
    if (record == nullptr) continue;
    TFolder* parent = ParentOf(*record);
    if (!IsFolder(*record)) {
      if (parent == nullptr) continue;
      Add(parent->read, {1, 0, CountedSize(*record), CountedAllocated(*record)});
      parent->holdsFile = true;
      continue;
    }
    TFolder& folder = folders_[slotOf_.at(record)];
    Settle(*record, folder);
    if (parent != nullptr) PassUp(*record, folder, *parent);
  }
}

// What the folder's row states against what lies below it.
void TFolders::Settle(const TMFT_RECORD& record, TFolder& folder) const {
  if (!folder.row) {
    folder.own = folder.below;
    return;
  }
  const TAmounts stated = Stated(record);
  for (std::size_t i = 0; i < kAmounts; ++i) folder.own[i] = __int128(stated[i]) - __int128(folder.read[i]);
  // A count the row does not state agrees with any.
  if (!folder.counts.files) folder.own[kFiles] = 0;
  if (!folder.counts.folders) folder.own[kFolders] = 0;
  // Folder rows alone leave out the folders' own files: a folder may state more files
  // and bytes than the rows below it, never fewer.
  if (listing_.foldersOnly) {
    for (const std::size_t i : {kFiles, kSize, kAllocated}) folder.own[i] = std::min<__int128>(folder.own[i], 0);
  }
  // A folder read from a table allocates its own streams: its row's total holds them,
  // and no row below lists them. Allocated bytes beyond what lies below, in whole
  // sectors, where every other amount agrees, are taken as the folder's own; since a
  // changed figure can look alike, that is told (Results).
  if (!listing_.foldersOnly && !listing_.partial) {
    constexpr __int128 kSector = 512;
    const __int128 beyond = folder.own[kAllocated] - folder.below[kAllocated];
    if (beyond > 0 && beyond % kSector == 0 && folder.own[kFiles] == folder.below[kFiles] &&
        folder.own[kFolders] == folder.below[kFolders] && folder.own[kSize] == folder.below[kSize]) {
      folder.ownStreams = static_cast<std::uint64_t>(beyond);
      folder.own[kAllocated] -= beyond;
    }
  }
  // A partial listing's row states what its export left out below it; its totals take
  // that, and pass it on. Only more than it states is damage.
  if (listing_.partial && !listing_.foldersOnly) {
    for (std::size_t i = 0; i < kAmounts; ++i)
      folder.unlisted[i] = std::max<__int128>(folder.own[i] - folder.below[i], 0);
  }
}

void TFolders::PassUp(const TMFT_RECORD& record, const TFolder& folder, TFolder& parent) const {
  TAmounts passed = folder.read;
  Add(passed, {0, 0, 0, folder.ownStreams});
  if (listing_.foldersOnly && folder.row) {
    const TAmounts stated = Stated(record);
    for (const std::size_t i : {kSize, kAllocated}) passed[i] = stated[i];
    if (folder.counts.files) passed[kFiles] = stated[kFiles];
  }
  // A folder without a row of its own counts for its parent where the totals count it: in
  // a listing that left rows out, its row may be one of them.
  passed[kFolders] = folder.read[kFolders] + (folder.row || listing_.partial ? 1 : 0);
  Add(parent.read, passed);
  TDiffs up = folder.own;
  if (listing_.partial) {
    // What the totals will hold beyond the rows: the folder's own part and what it got.
    up = folder.below;
    Add(up, folder.unlisted);
  }
  if (listing_.foldersOnly) up[kFiles] = up[kSize] = up[kAllocated] = 0;  // the parent reads what this row states
  Add(parent.below, up);
}

// The folder named first where rows state other totals than the rows below them hold,
// with how many more do (`others`); the rows' sums are shown unless they are folder rows
// alone, whose totals stand.
platform::TMessageText DisagreementWarning(const platform::TMessageText& difference, std::string folder,
                                           std::size_t others, bool foldersOnly) {
  platform::TMessageText warning;
  if (others == 0) {
    warning = foldersOnly ? Said("the listing holds %1 below %2 than its folder rows state")
                          : Said("the listing holds %1 below %2 than its folder rows state; the totals shown are the "
                                 "sums of its rows");
  } else if (foldersOnly) {
    warning = Counted("the listing holds %2 below %3 than its folder rows state (and %1 other folder)",
                      "the listing holds %2 below %3 than its folder rows state (and %1 other folders)", others);
  } else {
    warning = Counted("the listing holds %2 below %3 than its folder rows state (and %1 other folder); the totals "
                      "shown are the sums of its rows",
                      "the listing holds %2 below %3 than its folder rows state (and %1 other folders); the totals "
                      "shown are the sums of its rows",
                      others);
  }
  return std::move(warning.Part(difference).Text(std::move(folder)));
}

// The folder named first that holds rows but lacks its own, with how many more do.
platform::TMessageText RowlessWarning(std::string folder, std::size_t others) {
  if (others == 0) {
    return Said("the listing holds no row of the folder %1, though it holds rows below it: shown without its date "
                "and attributes")
        .Text(std::move(folder));
  }
  return Counted("the listing holds no row of the folder %2 (and %1 other folder), though it holds rows below it: "
                 "shown without its date and attributes",
                 "the listing holds no row of the folder %2 (and %1 other folders), though it holds rows below it: "
                 "shown without its date and attributes",
                 others)
      .Text(std::move(folder));
}

TStatedTotalsCheck TFolders::Results() const {
  TStatedTotalsCheck check;
  std::size_t ownStreams = 0;  // folders whose rows state allocated bytes no row lists
  std::size_t disagreeing = 0;
  std::size_t rowless = 0;
  PMFT_RECORD firstDisagreeing = nullptr;
  platform::TMessageText firstDifference;
  PMFT_RECORD firstRowless = nullptr;
  for (const PMFT_RECORD record : list_) {
    if (record == nullptr || !IsFolder(*record)) continue;
    const TFolder& folder = Of(record);
    if (!folder.row) {
      // A listing that left rows out on purpose may have left out this folder's and any
      // below it: its sums are what is listed.
      if (listing_.partial) {
        check.listedPartly.push_back(record);
        continue;
      }
      if (!folder.holdsFile && !folder.belowRow) continue;  // a folder above the listed ones
      if (rowless++ == 0) firstRowless = record;
      continue;
    }
    if (listing_.partial) {
      if (AnyOf(folder.unlisted)) check.unlisted.push_back({record, AsCounts(folder.unlisted)});
      TDiffs more{};
      for (std::size_t i = 0; i < kAmounts; ++i) more[i] = std::min<__int128>(folder.own[i] - folder.below[i], 0);
      if (AnyOf(more) && disagreeing++ == 0) {
        firstDisagreeing = record;
        firstDifference = Difference(more);
      }
      continue;
    }
    if (folder.ownStreams > 0) {
      check.unlisted.push_back({record, {0, 0, 0, folder.ownStreams}});
      ++ownStreams;
    }
    // Rows missing below a folder make every folder above it fall short alike: the
    // folder is named where its own figures are not all passed up from below (a row
    // missing directly in it, or its own row stating other totals).
    if (!AnyOf(folder.own) || folder.own == folder.below) continue;
    if (disagreeing++ == 0) {
      firstDisagreeing = record;
      firstDifference = Difference(folder.own);
    }
  }
  const auto shown = [](PMFT_RECORD folder) { return platform::QuotedInput(GetFullPathBytes(folder)); };
  if (disagreeing > 0) {
    check.warnings.push_back(
        DisagreementWarning(firstDifference, shown(firstDisagreeing), disagreeing - 1, listing_.foldersOnly));
  }
  if (rowless > 0) check.warnings.push_back(RowlessWarning(shown(firstRowless), rowless - 1));
  if (ownStreams > 0) {
    check.warnings.push_back(Counted("%1 folder row states allocated bytes beyond the rows below it; they were taken as "
                                     "its folder's own streams",
                                     "%1 folder rows state allocated bytes beyond the rows below them; they were taken "
                                     "as their folders' own streams",
                                     ownStreams));
  }
  return check;
}

}  // namespace

TStatedTotalsCheck CheckStatedTotals(std::span<const PMFT_RECORD> list, const TListingFolders& listing) {
  TFolders folders(list, listing);
  if (!folders.AnyRow() && !listing.partial) return {};
  folders.AddUpFromBelow();
  return folders.Results();
}

void AddUnlisted(std::span<const PMFT_RECORD> list, std::span<const TUnlistedAmounts> unlisted) {
  std::unordered_map<PMFT_RECORD, TOwnCounts> pending;
  for (const TUnlistedAmounts& folder : unlisted) {
    if (!IsRemoved(*folder.folder)) AddCounts(pending[folder.folder], folder.amounts);
  }
  if (pending.empty()) return;
  // Every folder stands before what lies in it: one pass from the end hands each sum up
  // once, so a chain of any depth costs one visit per record.
  for (auto at = list.rbegin(); at != list.rend(); ++at) {
    const auto found = pending.find(*at);
    if (found == pending.end()) continue;
    const TOwnCounts amounts = found->second;
    TMFT_RECORD& folder = **at;
    ApplySubtree(folder, SubtreeSum{amounts.files, amounts.dirs, amounts.size, amounts.allocated}, false);
    if (const PMFT_RECORD parent = folder.ParentMFTRec; parent != nullptr) AddCounts(pending[parent], amounts);
  }
}

}  // namespace veltrum::scan::detail
