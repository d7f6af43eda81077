// The table pass: reads the master file table in chunks of up to 512 records into the
// decoder's ring of buffers while TNTFS_ProcessThread decodes the earlier ones, then runs
// the second pass and the clean-up. Slow-mode sources go to the directory scanner or
// the CSV reader instead.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/Files.h"
#include "platform/pure/MessageText.h"
#include "platform/NtfsVolume.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "scan/MftDumpFile.h"
#include "scan/ScanSourceChoice.h"
#include "scan/NtfsFiles.h"
#include "scan/ScanError.h"
#include "scan/detail/NtfsProcessThread.h"
#include "scan/detail/HexText.h"
#include "scan/detail/RecordBits.h"
#include "scan/detail/TableTally.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/RecordPrefaulter.h"
#include "scan/detail/TablePasses.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr std::uint64_t kChunkRecords = 512;
// Record memory kept faulted in ahead of the decoder: what it fills in some
// milliseconds, so that whatever is left unused at the end stays small.
constexpr std::uint64_t kPrefaultWindow = std::uint64_t(16) << 20;
constexpr std::uint64_t kRecordBytesExpected = 200;

bool PlausibleRecordSize(std::uint32_t size) { return size >= 256 && size <= 65536 && (size & (size - 1)) == 0; }

// Applies the update sequences of a chunk's records right after it was read, while its
// bytes are still in the reader's cache; this takes the work off the decoder, which is
// the pass's slower side. A dump may hold records its writer fetched fixed up. A torn
// record gets the signature NTFS gives such a record ("BAAD"), so the decoder counts it
// as damaged.
void FixUpChunk(std::uint8_t* chunk, std::uint64_t count, std::size_t recordSize, std::uint64_t firstRecNo,
                bool dump) {
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::span<std::uint8_t> record(chunk + i * recordSize, recordSize);
    if (std::memcmp(record.data(), "FILE", 4) != 0 ||
        (dump ? ApplyDumpedRecordFixups(record) : platform::ApplyNtfsFixups(record)))
      continue;
    DebugLog("Torn MFT record " + std::to_string(firstRecNo + i) + " (update sequence mismatch)");
    std::memcpy(record.data(), "BAAD", 4);
  }
}

platform::TMessageText DumpEndsWarning(std::uint64_t read, std::uint64_t expected) {
  return platform::Counted("the dump ends after %2 of %1 record; the rest was left out",
                           "the dump ends after %2 of %1 records; the rest was left out", expected)
      .Count(read);
}

}  // namespace

void TNTFS_FILES::CheckUpcaseAllocation() {
  // Its data is written once, when the volume is made, and allocates just the clusters
  // its size needs. Where nothing states the cluster size, its sizes correct the
  // allocated sizes instead (CalculateDirSizes).
  constexpr std::uint64_t kUpcaseRecNo = 10;
  const PMFT_RECORD upcase = ClusterSizeAssumed() ? nullptr : IndexedFileEntry(kUpcaseRecNo);
  if (upcase == nullptr || RecordName(*upcase) != u"$UpCase") return;
  const std::uint64_t c = FVolData.BytesPerCluster;
  const std::uint64_t size = upcase->FileSize, allocated = upcase->AllocSize;
  if (allocated % c == 0 && allocated / c == size / c + (size % c != 0 ? 1 : 0)) return;
  NoteDamagedRecord(kUpcaseRecNo, "the upper-case file allocates " + std::to_string(allocated) + " bytes for " +
                                      std::to_string(size) + " in clusters of " + std::to_string(c) + " bytes");
}

void TNTFS_FILES::TellDumpShape(const TDumpState& dump, std::uint64_t recordsRead, bool whole) {
  if (dump.TrailerDamaged)
    AddWarning(platform::Said("The dump's trailer holds impossible volume data; its records were read as %1-byte "
                              "records with %2-byte clusters")
                   .Count(FVolData.BytesPerFileRecordSegment)
                   .Count(FVolData.BytesPerCluster));
  if (whole && recordsRead < dump.TableRecords) AddWarning(DumpEndsWarning(recordsRead, dump.TableRecords));
  if (dump.LengthsStated.Differ())
    AddWarning(platform::Said("the dump's trailer states %1 bytes of its table, its record 0 %2 bytes; its records "
                              "were read as far as the longer goes")
                   .Count(dump.LengthsStated.Trailer)
                   .Count(dump.LengthsStated.RecordZero));
  if (dump.RecordsBeyondTable > 0)
    AddWarning(platform::Counted("the dump holds %1 record more than its table states; it was left out",
                                 "the dump holds %1 records more than its table states; they were left out",
                                 dump.RecordsBeyondTable));
}

void TNTFS_FILES::ProcessSlowSource() {
  // What the path is decides how it is read, before its extension does: a folder named
  // "x.csv" is a folder, and a FIFO named "x.csv" is never opened.
  const std::string path = platform::EncodeFileName(FSource);
  const platform::FileKind kind = platform::KindOf(path);
  // A name that is no local path may still name a portable device or a folder on one.
  TSlowState& slow = *Slow();
  const bool deviceName = kind == platform::FileKind::Missing && slow.Devices.Manager;
  if (kind == platform::FileKind::Missing && !deviceName)
    throw EScanError(
        platform::Said("Cannot scan %1: %2").Text(platform::QuotedInput(path)).Text(platform::ErrorText(errno)));
  if (kind == platform::FileKind::Folder || deviceName) {
    DebugLog("ProcessMFTRecordStart - DoSlowMode");
    DoSlowMode();
    return;
  }
  // A block device here was not read as an NTFS volume: say what stopped it.
  if (kind == platform::FileKind::BlockDevice) {
    const platform::BlockDeviceState device = platform::ProbeBlockDevice(path);
    platform::TMessageText failure = platform::Said("Cannot scan %1: %2").Text(platform::QuotedInput(path));
    if (device.openError != 0)
      failure.Text(platform::ErrorText(device.openError));
    else
      failure.Part(device.size == 0 ? platform::Said("the device holds no data (nothing is attached to it)")
                                    : platform::Said("it holds no NTFS file system"));
    throw EScanError(std::move(failure));
  }
  if (kind != platform::FileKind::Regular)
    throw EScanError(platform::Said("Cannot scan %1: it is %2")
                         .Text(platform::QuotedInput(path))
                         .Part(platform::KindWords(kind)));
  if (!IsCsvExportName(FSource))
    throw EScanError(platform::Said("Cannot scan %1: it is a file that holds no NTFS volume, table dump or CSV export")
                         .Text(platform::QuotedInput(path)));
  if (!LoadFromCSV(FSource)) {
    WasError = true;
    const platform::TMessageText& failure = slow.Csv.Failure;
    SetErrorMessage(failure.Empty() ? platform::Said("Failed to import CSV file")
                                    : platform::Said("Failed to import CSV file, %1").Part(failure));
  }
}

std::uint64_t TNTFS_FILES::TablePassRecords() {
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  const TVolumeState* volume = Volume();
  const TDumpState* dump = Dump();
  if (!(volume && volume->TableReader) && !(dump && dump->File))
    throw EScanError(platform::Said("No NTFS volume or dump file is open"));
  if (!PlausibleRecordSize(s)) throw EScanError(platform::Said("Invalid file record size"));
  std::uint64_t total = FVolData.MftValidDataLength > 0 ? std::uint64_t(FVolData.MftValidDataLength) / s : 0;
  // A dump's trailer and its record 0 both state the table's length: it is read as far
  // as the longer goes (and the file holds).
  if (dump) total = dump->TableRecords;
  // A record number must fit the index arrays; nothing real comes near this.
  total = std::min<std::uint64_t>(total, kMaxIndexedRecNo);
  NumMFTRecords = std::int32_t(total);
  FRecNoLimit = total;
  return total;
}

std::vector<TClusterRange> TNTFS_FILES::TableClusters() const {
  std::vector<TClusterRange> clusters;
  if (const TVolumeState* volume = Volume()) {
    for (const TMFT_EXTENTS& extent : volume->Extents) clusters.push_back({extent.LCN, extent.VCNLength});
  } else if (const TDumpState* dump = Dump(); dump && dump->File) {
    std::vector<std::uint8_t> recordZero(FVolData.BytesPerFileRecordSegment);
    if (dump->File->ReadAt(0, recordZero) == recordZero.size() && ApplyDumpedRecordFixups(recordZero))
      for (const platform::NtfsExtent& run : platform::NtfsTableRuns(recordZero, FVolData.TotalClusters))
        if (run.Lcn >= 0) clusters.push_back({std::uint64_t(run.Lcn), std::uint64_t(run.Length)});
  }
  std::sort(clusters.begin(), clusters.end(),
            [](const TClusterRange& a, const TClusterRange& b) { return a.First < b.First; });
  // Ranges that touch or overlap become one, so that they lie apart.
  std::vector<TClusterRange> apart;
  for (const TClusterRange& range : clusters) {
    if (!apart.empty() && range.First <= apart.back().First + apart.back().Count)
      apart.back().Count = std::max(apart.back().Count, range.First + range.Count - apart.back().First);
    else
      apart.push_back(range);
  }
  return apart;
}

std::uint64_t TNTFS_FILES::LocateTableRecord(std::uint64_t recNo, std::uint64_t& contiguous) {
  const TVolumeState* volume = Volume();
  return volume && volume->ExtentsAvailable ? GetMFTRecordPos2(recNo, contiguous)
                                            : GetMFTRecordPos(FMFT, recNo, contiguous);
}

bool TNTFS_FILES::LocateChunk(std::uint64_t recordIndex, std::uint64_t total, std::uint64_t& contiguous,
                              std::uint64_t& position) {
  const TDumpState* dump = Dump();
  if (dump == nullptr) {
    position = LocateTableRecord(recordIndex, contiguous);
    if (position == kNotFound) FUseReadMFTFunction = true;
    return true;
  }
  const std::uint64_t inFile = dump->File->Size() / FVolData.BytesPerFileRecordSegment;
  if (recordIndex >= inFile) {
    // A dump shorter than its trailer says: the records that are there count, and the
    // pass tells where the dump ends.
    DebugLog("The dump ends at record " + std::to_string(recordIndex) + " of " + std::to_string(total));
    return false;
  }
  contiguous = inFile - recordIndex;
  return true;
}

std::int32_t TNTFS_FILES::TablePassPercent(std::uint64_t done, std::uint64_t tableRecords) const {
  const double whole = double(tableRecords) + double(ProgressOOSCount());
  return std::int32_t(whole > 0 ? double(done) / whole * 100 : 100);
}

void TNTFS_FILES::ReportTablePass(std::int32_t percent) {
  if (!OnProgress) return;
  const std::int64_t dirs = ProgressDirCount();
  OnProgress(index, percent, ProgressFileCount() - dirs, dirs);
}

std::uint64_t TNTFS_FILES::ReadChunk(std::uint8_t* buffer, std::uint64_t recordIndex, std::uint64_t left,
                                     std::uint64_t contiguous, std::uint64_t position, std::span<std::uint8_t> single,
                                     std::uint64_t& unreadRecords) {
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  const TDumpState* dumpState = Dump();
  const bool dump = dumpState != nullptr;
  if (!dump && (FUseReadMFTFunction || contiguous < 1)) {
    if (ReadMFTRecord(recordIndex, single)) {
      std::memcpy(buffer, single.data() + 12, s);  // fetched fixed up
    } else {
      // Not in use, or not readable: the request does not tell which.
      std::memset(buffer, 0, s);
    }
    return 1;
  }
  // The last extent may reach past the valid records; they are not the table's.
  const std::uint64_t count = std::min({contiguous, kChunkRecords, left});
  const std::size_t bytes = std::size_t(count * s);
  const std::size_t got = dump ? dumpState->File->ReadAt(recordIndex * s, {buffer, bytes})
                               : Volume()->TableReader->ReadAt(position, {buffer, bytes});
  if (got != bytes) {
    // Stale bytes from an earlier chunk would decode as these records.
    const std::size_t whole = got / s * s;
    std::memset(buffer + whole, 0, bytes - whole);
    unreadRecords += (bytes - whole) / s;
    FUnreadRecords.push_back({recordIndex + whole / s, (bytes - whole) / s});
    DebugLog(std::string(dump ? "Dump" : "Table") + " read failed at record " + std::to_string(recordIndex) + ": " +
             std::to_string(got) + " of " + std::to_string(bytes) + " bytes");
  }
  FixUpChunk(buffer, count, s, recordIndex, dump);
  return count;
}

std::uint64_t TNTFS_FILES::ReadAndDecodeTable(std::uint64_t total, std::uint64_t& unreadRecords) {
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  const TDumpState* dump = Dump();
  // Against the whole table, so that a cancelled pass reports where it stopped.
  const std::uint64_t tableRecords = total;
  std::vector<std::uint8_t> single(s + 12);
  std::uint64_t recordIndex = 0;
  std::uint64_t chunkCount = 0;
  // The window is what the decoder fills in some milliseconds. It stops at 200 bytes
  // a record, a little short of what a record and its name take: the decoder faults
  // in the last megabytes itself, and nothing is left faulted in unused at the end,
  // where it would add to the pass's peak (given back then, but resident meanwhile).
  detail::RecordPrefaulter prefaulter(std::size_t(std::min<std::uint64_t>(total * 256, kPrefaultWindow)),
                                      platform::UsableProcessorCount() >= 4 ? 2 : 1,
                                      std::size_t(total * kRecordBytesExpected));
  TNTFS_ProcessThread decoder(*this, kChunkRecords * s);
  if (OnProgress) OnProgress(index, 0, 0, 0);
  try {
    // A dump's trailer may claim more records than the file holds; size for what is
    // there, so a damaged trailer cannot drive the allocation.
    const std::uint64_t presize = dump ? std::min<std::uint64_t>(total, dump->File->Size() / s) : total;
    PresizeForTable(presize);
    // The root is entry 0 of the store whatever order the records come in: record 0
    // names it as its folder on most volumes, but that name may lie in an extension record.
    if (presize > kRootFolderRecNo) MakeParentPlaceholder(kRootFolderRecNo, kRootFolderRecNo);
    for (auto* marks : {&FBaseRecordMarks, &FReadAsBaseMarks, &FZeroRecordMarks, &FUnshownRecordMarks})
      detail::ClearRecordBits(*marks, presize);
    while (recordIndex < total) {
      std::uint8_t* buffer = decoder.NextBuffer();
      std::uint64_t contiguous = 0;
      std::uint64_t position = 0;
      if (!LocateChunk(recordIndex, total, contiguous, position)) break;
      const std::uint64_t count =
          ReadChunk(buffer, recordIndex, total - recordIndex, contiguous, position, single, unreadRecords);
      if (decoder.HasError()) throw EScanError(decoder.Error());
      decoder.HandOffChunk(recordIndex, std::int32_t(count));
      recordIndex += count;
      if (FCancelled.load(std::memory_order_acquire)) total = recordIndex;
      ++chunkCount;
      if (chunkCount % 10 == 0) ReportTablePass(TablePassPercent(recordIndex, tableRecords));
    }
    decoder.WaitUntilIdle();
    // A failure while the last chunk was decoded must not be lost.
    if (decoder.HasError()) throw EScanError(decoder.Error());
  } catch (const std::exception& e) {
    WasError = true;
    SetErrorMessage(FailureMessage(e));
    DebugLog(std::string("Table pass failed: ") + e.what());
  }
  return recordIndex;  // the decoder thread ends here, before the second pass touches the store
}

void TNTFS_FILES::ProcessMFTRecords(bool /*IncludeNTFSSpecialFiles*/) {
  DebugLog("ProcessMFTRecordStart - InitializeDirList");
  InitializeDirList();
  WasError = false;
  ErrorMEssage = {};
  Warnings.clear();
  FToldUpCaseDamage = false;
  UnreadFolders.clear();
  FSourceRead = TSourceKind::None;

  if (Slow()) {
    DebugLog("ProcessMFTRecordStart - is FSlowMode");
    ProcessSlowSource();
    return;
  }

  detail::TablePassScope passScope;
  detail::RecordPoolUse poolUse;
  const TDumpState* dump = Dump();
  FSourceRead = dump != nullptr ? TSourceKind::Dump : TSourceKind::Volume;
  const std::uint64_t total = TablePassRecords();
  FDamagedRecordNos.clear();
  FLeftOutRecordNos.clear();
  FUnreadRecords.clear();
  FExtensionPlacements.clear();
  FFurtherNames.clear();
  FListAccount.Clear();
  FListsToRead.clear();
  FListsToReadLater = dump == nullptr;
  FStreamSegments.clear();
  FTableClusters = TableClusters();
  FNamesHeld.clear();
  FNameKeys.clear();
  const bool liveVolume = dump == nullptr;
  const std::uint64_t bitmapRecords = std::max(
      total, std::min<std::uint64_t>(TableStatedBytes() / FVolData.BytesPerFileRecordSegment, kMaxIndexedRecNo));
  ReadTableBitmap(bitmapRecords, false);
  if (liveVolume) {
    std::uint64_t count = 0;
    if (LocateTableRecord(0, count) == kNotFound) FUseReadMFTFunction = true;
  }

  std::uint64_t unreadRecords = 0;
  const std::uint64_t recordsRead = ReadAndDecodeTable(total, unreadRecords);
  if (unreadRecords > 0 && !WasError)
    AddWarning(platform::Counted("Could not read %1 record of the table; it was left out",
                                 "Could not read %1 records of the table; they were left out", unreadRecords));
  const bool whole = !WasError && !FCancelled.load(std::memory_order_acquire);
  if (dump != nullptr) TellDumpShape(*dump, recordsRead, whole);
  if (liveVolume && whole) ReadTableBitmap(bitmapRecords, true);
  ReportTablePass(TablePassPercent(recordsRead, total));
  // Base references beyond what was read name records not known (a cancelled pass).
  FBaseRecordsKnownBelow = recordsRead;
  ReadListsAfterPass();
  ProcessOutOfSequenceRecords();
  ShareSizesWithFurtherNames();
  CheckUpcaseAllocation();
  if (!NameRootAfterTarget() && recordsRead > kRootFolderRecNo)
    NoteDamagedRecord(kRootFolderRecNo, "the root folder's record holds no folder in use");
  ReportTablePass(100);
  CleanUpAfterPass({.ImpossibleSizes = true, .Orphans = true, .PathsHeldTwice = true, .RecordsMarkedFree = true});
  // The decoder thread has ended: what it noted is complete and visible here. A cancel
  // that came once the table was read leaves the result whole.
  if (!WasError && !whole) MarkFoldersCutShort();
  if (whole) {
    ReconcileTable(recordsRead);
  } else if (!WasError) {
    TellDamagedRecords(recordsRead);
  }
  CloseSource();
  FreeRecordsToDispose();
}

}  // namespace veltrum::scan
