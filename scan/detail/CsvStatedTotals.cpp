#include "scan/detail/CsvStatedTotals.h"

#include <array>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "platform/ShownInput.h"
#include "scan/RecordCounts.h"

namespace veltrum::scan::detail {
namespace {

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
  bool row = false;   // the listing has its row
  bool belowRow = false;  // a folder with a row lies above it
  bool holdsFile = false;  // a file row lies directly in it
};

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

// "1 file and 302 bytes fewer", "2 folders fewer and 10 bytes more".
std::string Difference(const TDiffs& diffs) {
  static constexpr const char* kOne[] = {" file", " folder", " byte", " allocated byte"};
  std::vector<std::string> fewer;
  std::vector<std::string> more;
  for (std::size_t i = 0; i < kAmounts; ++i) {
    if (diffs[i] == 0) continue;
    const auto size = static_cast<std::uint64_t>(diffs[i] < 0 ? -diffs[i] : diffs[i]);
    (diffs[i] > 0 ? fewer : more).push_back(std::to_string(size) + kOne[i] + (size == 1 ? "" : "s"));
  }
  std::string text;
  if (!fewer.empty()) text = Joined(fewer) + " fewer";
  if (!more.empty()) text += (text.empty() ? "" : " and ") + Joined(more) + " more";
  return text;
}

std::string AndOthers(std::size_t others) {
  if (others == 0) return {};
  return " (and " + std::to_string(others) + (others == 1 ? " other folder)" : " other folders)");
}

// The folders of a listing, each with what its row states and what lies below it.
class TFolders {
 public:
  TFolders(std::span<const PMFT_RECORD> list, const std::function<bool(PMFT_RECORD)>& isMade, bool foldersOnly)
      : list_(list), foldersOnly_(foldersOnly) {
    Index(isMade);
  }

  bool AnyRow() const { return anyRow_; }
  void AddUpFromBelow();
  std::vector<std::string> Warnings() const;

 private:
  // Every folder before what lies in it: one pass from the top sets what lies above.
  void Index(const std::function<bool(PMFT_RECORD)>& isMade);
  TFolder* ParentOf(const TMFT_RECORD& record) {
    const PMFT_RECORD parent = record.ParentMFTRec;  // the record is packed: no reference into it
    if (parent == nullptr) return nullptr;
    const auto found = slotOf_.find(parent);
    return found == slotOf_.end() ? nullptr : &folders_[found->second];
  }
  const TFolder& Of(PMFT_RECORD folder) const { return folders_[slotOf_.at(folder)]; }

  std::span<const PMFT_RECORD> list_;
  bool foldersOnly_;
  bool anyRow_ = false;
  std::unordered_map<PMFT_RECORD, std::size_t> slotOf_;
  std::vector<TFolder> folders_;
};

void TFolders::Index(const std::function<bool(PMFT_RECORD)>& isMade) {
  for (const PMFT_RECORD record : list_) {
    if (record == nullptr || !IsFolder(*record)) continue;
    TFolder folder;
    folder.row = !isMade(record);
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
    const TAmounts stated = Stated(*record);
    if (folder.row) {
      for (std::size_t i = 0; i < kAmounts; ++i) folder.own[i] = __int128(stated[i]) - __int128(folder.read[i]);
      // Folder rows alone leave out the folders' own files: a folder may state more
      // files and bytes than the rows below it, never fewer.
      if (foldersOnly_) {
        for (const std::size_t i : {kFiles, kSize, kAllocated}) folder.own[i] = std::min<__int128>(folder.own[i], 0);
      }
    } else {
      folder.own = folder.below;
    }
    if (parent == nullptr) continue;
    TAmounts passed = foldersOnly_ && folder.row ? stated : folder.read;
    passed[kFolders] = folder.read[kFolders] + (folder.row ? 1 : 0);
    Add(parent->read, passed);
    TDiffs up = folder.own;
    if (foldersOnly_) up[kFiles] = up[kSize] = up[kAllocated] = 0;  // the parent reads what this row states
    Add(parent->below, up);
  }
}

std::vector<std::string> TFolders::Warnings() const {
  std::size_t disagreeing = 0;
  std::size_t rowless = 0;
  std::string firstDisagreement;
  std::string firstRowless;
  for (const PMFT_RECORD record : list_) {
    if (record == nullptr || !IsFolder(*record)) continue;
    const TFolder& folder = Of(record);
    if (!folder.row) {
      if (!folder.holdsFile && !folder.belowRow) continue;  // a folder above the listed ones
      if (rowless++ == 0) firstRowless = platform::QuotedInput(GetFullPathBytes(record));
      continue;
    }
    // Rows missing below a folder make every folder above it fall short alike: the
    // folder is named where its own figures are not all passed up from below (a row
    // missing directly in it, or its own row stating other totals).
    if (!AnyOf(folder.own) || folder.own == folder.below) continue;
    if (disagreeing++ == 0)
      firstDisagreement = "the listing holds " + Difference(folder.own) + " below " +
                          platform::QuotedInput(GetFullPathBytes(record)) + " than its folder rows state";
  }
  std::vector<std::string> warnings;
  if (disagreeing > 0)
    warnings.push_back(firstDisagreement + AndOthers(disagreeing - 1) +
                       (foldersOnly_ ? "" : "; the totals shown are the sums of its rows"));
  if (rowless > 0)
    warnings.push_back("the listing holds no row of the folder " + firstRowless + AndOthers(rowless - 1) +
                       ", though it holds rows below it: shown without its date and attributes");
  return warnings;
}

}  // namespace

std::vector<std::string> StatedTotalsDisagreements(std::span<const PMFT_RECORD> list,
                                                   const std::function<bool(PMFT_RECORD)>& isMade, bool foldersOnly) {
  TFolders folders(list, isMade, foldersOnly);
  if (!folders.AnyRow()) return {};
  folders.AddUpFromBelow();
  return folders.Warnings();
}

}  // namespace veltrum::scan::detail
