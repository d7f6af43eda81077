// The reconciliation of a table pass with the table's own accounting: the bitmap of
// records in use that $MFT keeps (read from a live volume's clusters, or from a dump's
// record 0 when held there), the length record 0 states, and the volume's clusters in
// use. What the pass shows or counted is tallied against it in scan/detail/TableTally.h;
// here the engine reads the accounting, says which records it shows and tells what the
// tally found.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/DebugLog.h"
#include "platform/NtfsVolume.h"
#include "platform/pure/MessageText.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/TableTally.h"
#include "scan/detail/VolumeCapacity.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

// The left-out records the debug log names one by one; the rest it counts.
constexpr std::size_t kLeftOutLogged = 100;

// Bits of bytes (bit n of byte n / 8) as 64-bit words, for at most `records` records.
std::vector<std::uint64_t> BitmapWords(const std::vector<std::uint8_t>& bytes, std::uint64_t records) {
  std::vector<std::uint64_t> words((records + 63) / 64, 0);
  const std::size_t used = std::size_t(std::min<std::uint64_t>(bytes.size(), (records + 7) / 8));
  for (std::size_t i = 0; i < used; ++i) words[i / 8] |= std::uint64_t(bytes[i]) << (8 * (i % 8));
  if (records % 64 != 0 && !words.empty()) words.back() &= (std::uint64_t(1) << (records % 64)) - 1;
  return words;
}

// The records of `records` a bitmap's words mark free.
std::vector<std::uint64_t> FreeWords(const std::vector<std::uint64_t>& inUse, std::uint64_t records) {
  std::vector<std::uint64_t> free(inUse.size());
  for (std::size_t i = 0; i < inUse.size(); ++i) free[i] = ~inUse[i];
  if (records % 64 != 0 && !free.empty()) free.back() &= (std::uint64_t(1) << (records % 64)) - 1;
  return free;
}

}  // namespace

void TNTFS_FILES::ReadTableBitmap(std::uint64_t records, bool again) {
  std::optional<std::vector<std::uint8_t>> bytes;
  const TVolumeState* volume = Volume();
  const TDumpState* dump = Dump();
  if (volume && volume->TableReader) {
    bytes = volume->TableReader->ReadRecordBitmap(records);
  } else if (dump && dump->File && !again) {
    std::vector<std::uint8_t> recordZero(FVolData.BytesPerFileRecordSegment);
    if (dump->File->ReadAt(0, recordZero) == recordZero.size() && ApplyDumpedRecordFixups(recordZero))
      bytes = platform::NtfsResidentTableBitmap(recordZero);
  }
  if (again) {
    // A bitmap that cannot be read again keeps the first reading.
    if (!bytes) return;
    const std::uint64_t covered = std::min<std::uint64_t>(FRecordsInUseCount, bytes->size() * 8);
    const std::vector<std::uint64_t> second = BitmapWords(*bytes, covered);
    const std::vector<std::uint64_t> secondFree = FreeWords(second, covered);
    for (std::size_t i = 0; i < FRecordsInUse.size(); ++i) {
      FRecordsInUse[i] &= i < second.size() ? second[i] : 0;
      FRecordsMarkedFree[i] &= i < secondFree.size() ? secondFree[i] : 0;
    }
    FRecordsInUseCount = covered;
    return;
  }
  FRecordsInUse.clear();
  FRecordsMarkedFree.clear();
  FRecordsInUseCount = 0;
  if (!bytes) {
    DebugLog("The table's bitmap of records in use is not at hand");
    return;
  }
  FRecordsInUseCount = std::min<std::uint64_t>(records, bytes->size() * 8);
  FRecordsInUse = BitmapWords(*bytes, FRecordsInUseCount);
  FRecordsMarkedFree = FreeWords(FRecordsInUse, FRecordsInUseCount);
  // A bitmap that ends before the table's records do is damaged: it says nothing of the
  // records past its end, which are taken as in use where their headers say so, as
  // where no bitmap is at hand.
  if (FRecordsInUseCount < FRecNoLimit)
    AddWarning(platform::Counted("the table's bitmap of records in use covers %2 of %1 record; past it, records "
                                 "are taken as in use where their headers say so",
                                 "the table's bitmap of records in use covers %2 of %1 records; past it, records "
                                 "are taken as in use where their headers say so",
                                 FRecNoLimit)
                   .Count(FRecordsInUseCount));
}

std::vector<const TMFT_RECORD*> TNTFS_FILES::DetachRecordsMarkedFree() {
  // The system files are in use whatever the bitmap says.
  constexpr std::uint64_t kSystemFiles = (std::uint64_t(1) << detail::kFirstReservedRecord) - 1;
  constexpr std::string_view kWhy = "its header says it is in use, but the table's bitmap marks it free";
  const auto word = [](const std::vector<std::uint64_t>& bits, std::size_t w) { return w < bits.size() ? bits[w] : 0; };
  std::vector<std::uint64_t> leftOut;  // base records, by bit
  for (std::size_t w = 0; w < FRecordsMarkedFree.size(); ++w) {
    const std::uint64_t free = FRecordsMarkedFree[w] & (w == 0 ? ~kSystemFiles : ~std::uint64_t(0));
    const std::uint64_t bases = free & (word(FBaseRecordMarks, w) | word(FReadAsBaseMarks, w));
    if (bases == 0) continue;
    leftOut.resize(FRecordsMarkedFree.size(), 0);
    leftOut[w] = bases;
    for (std::uint64_t bits = bases; bits != 0; bits &= bits - 1)
      NoteDamagedRecord(w * 64 + unsigned(__builtin_ctzll(bits)), kWhy);
  }
  // What an extension record holds went to its base's entry; it is told as shown there.
  for (const TExtensionPlacement& e : FExtensionPlacements)
    if (e.RecNo >= detail::kFirstReservedRecord && detail::TestRecordBit(FRecordsMarkedFree, e.RecNo))
      NoteDamagedRecord(e.RecNo, kWhy);
  std::vector<const TMFT_RECORD*> detached;
  if (leftOut.empty()) return detached;
  for (const PMFT_RECORD r : FFileList) {
    if (r == nullptr || r->ParentMFTRec == nullptr || !detail::TestRecordBit(leftOut, r->RecNo)) continue;
    r->ParentMFTRec = nullptr;
    detached.push_back(r);
  }
  std::sort(detached.begin(), detached.end());
  return detached;
}

detail::TRecordWords TNTFS_FILES::RecordWords(std::uint64_t w, std::span<const TExtensionPlacement>& extensions) const {
  // A base record is shown by its own entry; the reserved records hold the file system's
  // own data, and those that name no file are left out by design.
  const std::uint64_t bases = (w < FBaseRecordMarks.size() ? FBaseRecordMarks[w] : 0) |
                              (w < FReadAsBaseMarks.size() ? FReadAsBaseMarks[w] : 0);
  detail::TRecordWords words{bases, bases & ~(w < FUnshownRecordMarks.size() ? FUnshownRecordMarks[w] : 0)};
  if (w == 0) {
    constexpr std::uint64_t kReserved = ((std::uint64_t(1) << detail::kFirstUserRecord) - 1) &
                                        ~((std::uint64_t(1) << detail::kFirstUnnamedSystemRecord) - 1);
    words.shown |= bases & kReserved;
  }
  // An extension record by the names it gives, or through its base's entry, when the
  // sizes it holds went there.
  for (; !extensions.empty() && extensions.front().RecNo / 64 <= w; extensions = extensions.subspan(1)) {
    const TExtensionPlacement& e = extensions.front();
    if (e.RecNo / 64 != w) continue;
    const std::uint64_t bit = std::uint64_t(1) << (e.RecNo % 64);
    words.readInUse |= bit;
    if (e.Shown && (e.HoldsNames || (IsBaseRecord(e.BaseRecNo) && !detail::TestRecordBit(FUnshownRecordMarks, e.BaseRecNo))))
      words.shown |= bit;
  }
  return words;
}

void TNTFS_FILES::ReadListsAfterPass() {
  FListsToReadLater = false;
  const TVolumeState* volume = Volume();
  std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> read;
  for (const auto& [base, attribute] : FListsToRead) {
    const std::optional<std::vector<std::uint8_t>> value =
        volume && volume->Handle ? volume->Handle->ReadAttributeListValue(attribute) : std::nullopt;
    if (!value) {
      // Its account stays unknown, as in a dump; its file's names and streams are still
      // held against its header and first segment. Where the table's own clusters read,
      // the list's should: its base is damaged. Where they did not (an image cut short,
      // a failing disk), that is told on its own.
      if (FUnreadRecords.empty())
        NoteDamagedRecord(base, "its attribute list's clusters cannot be read");
      else
        DebugLog("The attribute list of record " + std::to_string(base) + " cannot be read");
      continue;
    }
    std::vector<std::uint64_t> named;
    for (const TATTRIB_RECORD& entry : detail::AttributeListEntries(*value))
      if ((entry.FileRef & kRecordNumberMask) != base) named.push_back(FieldValue(entry.FileRef));
    read.emplace_back(base, std::move(named));
  }
  std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>>().swap(FListsToRead);
  FListAccount.TakeLists(std::move(read));
}

void TNTFS_FILES::ReconcileRecordAccounts(std::uint64_t recordsRead, std::uint64_t tableRecords) {
  // A list naming a record the pass could not read (told on its own: records not read, or
  // those of the table past the end of a cut dump or of a table's runs) is not known to be
  // answered or not: that base's account, and its streams', are left to that warning.
  const auto unread = [&](std::uint64_t n) {
    const auto it = std::upper_bound(FUnreadRecords.begin(), FUnreadRecords.end(), n,
                                     [](std::uint64_t m, const TRecordRange& r) { return m < r.First; });
    return (n >= recordsRead && n < tableRecords) ||
           (it != FUnreadRecords.begin() && n - std::prev(it)->First < std::prev(it)->Count);
  };
  std::vector<detail::TListedExtension> listed = FListAccount.TakeAll();
  std::vector<std::uint64_t> notKnown;
  for (detail::TListedExtension& entry : listed)
    if (entry.Extension != detail::kListNotRead && unread(entry.Extension)) {
      notKnown.push_back(entry.Base);
      entry.Extension = detail::kListNotRead;
    }
  std::sort(listed.begin(), listed.end());
  listed.erase(std::unique(listed.begin(), listed.end()), listed.end());

  // Only extension records whose base was read as one answer to a list (the base of
  // another may lie past the end of a cut dump).
  std::vector<detail::TPlacedExtension> placed;
  for (const TExtensionPlacement& e : FExtensionPlacements)
    if (IsBaseRecord(e.BaseRecNo)) placed.push_back({e.RecNo, e.BaseRecNo});
  std::sort(notKnown.begin(), notKnown.end());
  std::erase_if(FStreamSegments, [&](const detail::TStreamSegment& s) {
    return !IsBaseRecord(s.Base) || std::binary_search(notKnown.begin(), notKnown.end(), s.Base);
  });
  std::vector<detail::TAccountDamage> damage = detail::ListAccountDamage(listed, placed);
  for (detail::TAccountDamage& d : detail::SegmentAccountDamage(FStreamSegments, FVolData.BytesPerCluster))
    damage.push_back(std::move(d));
  // A file's names are held against its header where every record that may hold them
  // was read: a list not read (a dump holds none) may name records past a cut.
  if (!FUnreadRecords.empty() || recordsRead < tableRecords) {
    for (const detail::TListedExtension& entry : listed)
      if (entry.Extension == detail::kListNotRead) notKnown.push_back(entry.Base);
    std::sort(notKnown.begin(), notKnown.end());
  }
  const auto namesNotKnown = [&](std::uint64_t base) {
    return !IsBaseRecord(base) || std::binary_search(notKnown.begin(), notKnown.end(), base);
  };
  std::erase_if(FNamesHeld, [&](const detail::TNamesHeld& n) { return namesNotKnown(n.Base); });
  std::erase_if(FNameKeys, [&](const detail::TNameKey& n) { return namesNotKnown(n.Base); });
  for (detail::TAccountDamage& d : detail::NameCountDamage(FNamesHeld)) damage.push_back(std::move(d));
  for (detail::TAccountDamage& d : detail::NameRepeatDamage(FNameKeys)) damage.push_back(std::move(d));
  for (const detail::TAccountDamage& d : damage) NoteDamagedRecord(d.RecNo, d.Why);
  std::vector<detail::TStreamSegment>().swap(FStreamSegments);
  std::vector<detail::TNamesHeld>().swap(FNamesHeld);
  std::vector<detail::TNameKey>().swap(FNameKeys);
}

void TNTFS_FILES::ReconcileTable(std::uint64_t recordsRead) {
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment;
  const std::optional<std::uint64_t> capacity = detail::VolumeCapacity(FVolData);
  // A live volume's table as long as its record 0 says, when that fits the volume, and
  // the records of it that hold initialized data.
  const std::uint64_t statedBytes = TableStatedBytes();
  std::uint64_t stated = s > 0 ? statedBytes / s : 0;
  if (capacity && statedBytes > *capacity) stated = 0;
  stated = std::min<std::uint64_t>(stated, kMaxIndexedRecNo);
  const std::uint64_t initialized = std::min<std::uint64_t>(stated, s > 0 ? TableInitializedBytes() / s : 0);
  NoteRecordsPastInitializedData(std::max(recordsRead, initialized), std::min(stated, FRecordsInUseCount));

  std::sort(FExtensionPlacements.begin(), FExtensionPlacements.end(),
            [](const TExtensionPlacement& a, const TExtensionPlacement& b) { return a.RecNo < b.RecNo; });
  const TDumpState* dump = Dump();
  ReconcileRecordAccounts(recordsRead, std::max(initialized, dump ? dump->TableRecords : 0));
  const std::vector<std::uint64_t>& noted = DamagedRecords();
  detail::TTableAccounting table;
  table.records = std::max(recordsRead, std::min(stated, FRecordsInUseCount));
  table.bitmap = FRecordsInUse;
  table.bitmapRecords = FRecordsInUseCount;
  table.zeroRecords = FZeroRecordMarks;
  table.noted = noted;
  table.unread = FUnreadRecords;
  std::span<const TExtensionPlacement> extensions = FExtensionPlacements;
  detail::TTableTally tally = detail::Tally(table, [&](std::uint64_t w) { return RecordWords(w, extensions); });
  DebugLog("Table reconciled: " + std::to_string(tally.inUse) + " records in use" +
           (table.bitmapRecords > 0 ? " by its bitmap" : " by their headers") + ", " + std::to_string(tally.shown) +
           " shown, " + std::to_string(tally.damaged) + " damaged, " + std::to_string(tally.unread) + " unread, " +
           std::to_string(tally.leftOut.size()) + " left out");
  for (std::size_t i = 0; i < tally.leftOut.size() && i < kLeftOutLogged; ++i)
    DebugLog("Record " + std::to_string(tally.leftOut[i]) + " is in use, but the scan shows nothing of it");
  FLeftOutRecordNos = tally.leftOut;

  // Past the initialized data records are free: only where the runs end before it are
  // records of the table missing.
  if (initialized > recordsRead)
    AddWarning(platform::Counted("the table's runs reach %2 of %1 record", "the table's runs reach %2 of %1 records",
                                 stated)
                   .Count(recordsRead));
  for (platform::TMessageText& warning : detail::TallyWarnings(tally)) AddWarning(std::move(warning));
  TellClustersClaimedTwice(capacity);
  const std::uint64_t lost = tally.damaged - tally.damagedShown + tally.leftOut.size() + tally.unread +
                             tally.zerosInUsedRange;
  if (lost > 0 || !FUnreadRecords.empty() || (dump && recordsRead < dump->TableRecords)) MarkRootListedPartly();
}

void TNTFS_FILES::MarkRootListedPartly() {
  // Where the records left out lay the table does not say: the totals of the root, which
  // holds them all, are lower bounds, and an export of it says it is partial.
  const std::int32_t root = SearchDirRec(kRootFolderRecNo);
  if (root >= 0 && FDirList[root] != nullptr) FDirList[root]->FileFlags |= kRecordListedPartly;
}

void TNTFS_FILES::NoteRecordsPastInitializedData(std::uint64_t from, std::uint64_t to) {
  // What lies past the table's initialized data reads as zeros: free records, and the
  // bitmap marks them so. One it marks in use there disagrees with the table.
  for (std::uint64_t w = from / 64; w * 64 < to && w < FRecordsInUse.size(); ++w) {
    std::uint64_t bits = FRecordsInUse[w];
    if (w == from / 64) bits &= ~std::uint64_t(0) << (from % 64);
    if (to - w * 64 < 64) bits &= (std::uint64_t(1) << (to - w * 64)) - 1;
    for (; bits != 0; bits &= bits - 1)
      NoteDamagedRecord(w * 64 + unsigned(__builtin_ctzll(bits)),
                        "it lies past the table's initialized data, where it reads as zeros, but the table's bitmap "
                        "marks it in use");
  }
}

void TNTFS_FILES::TellDamagedRecords(std::uint64_t recordsRead) {
  // What the records noted hold is shown or not as the reconciliation would find it.
  detail::TTableAccounting table;
  table.records = recordsRead;
  table.noted = DamagedRecords();
  std::sort(FExtensionPlacements.begin(), FExtensionPlacements.end(),
            [](const TExtensionPlacement& a, const TExtensionPlacement& b) { return a.RecNo < b.RecNo; });
  std::span<const TExtensionPlacement> extensions = FExtensionPlacements;
  const detail::TTableTally tally = detail::Tally(table, [&](std::uint64_t w) { return RecordWords(w, extensions); });
  for (platform::TMessageText& warning : detail::DamagedRecordsWarnings(tally)) AddWarning(std::move(warning));
}

void TNTFS_FILES::TellClustersClaimedTwice(const std::optional<std::uint64_t>& capacity) {
  // The clusters the volume's own bitmap marks in use hold every file's clusters once.
  if (!capacity || FVolData.FreeClusters < 0 || FVolData.FreeClusters > FVolData.TotalClusters) return;
  const std::uint64_t used = std::uint64_t(FVolData.TotalClusters - FVolData.FreeClusters) * FVolData.BytesPerCluster;
  if (FAllocatedTotal <= used) return;
  AddWarning(platform::Counted(
      "the files take %1 byte more than the volume marks in use; some clusters are claimed twice",
      "the files take %1 bytes more than the volume marks in use; some clusters are claimed twice",
      FAllocatedTotal - used));
}

}  // namespace veltrum::scan
