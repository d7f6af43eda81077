// The table pass: reads the master file table in chunks of up to 512 records into the
// decoder's ring of buffers while TNTFS_ProcessThread decodes the earlier ones, then runs
// the second pass and the clean-up. Slow-mode sources go to the directory scanner or
// the CSV reader instead.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/NtfsVolume.h"
#include "platform/Process.h"
#include "platform/DebugLog.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/NtfsProcessThread.h"
#include "scan/detail/HexText.h"
#include "scan/detail/RecordPool.h"
#include "scan/detail/RecordPrefaulter.h"
#include "scan/detail/TablePasses.h"
#include "platform/AsciiText.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr std::uint64_t kNotFound = 1;
constexpr std::uint64_t kChunkRecords = 512;
// Record memory kept faulted in ahead of the decoder: what it fills in some
// milliseconds, so that whatever is left unused at the end stays small.
constexpr std::uint64_t kPrefaultWindow = std::uint64_t(16) << 20;
constexpr std::uint64_t kRecordBytesExpected = 220;

bool EndsWithCsv(std::u16string_view path) { return platform::EndsWithIgnoringAsciiCase(path, ".csv"); }

bool PlausibleRecordSize(std::uint32_t size) { return size >= 256 && size <= 65536 && (size & (size - 1)) == 0; }

// Applies the update sequences of a chunk's records right after it was read, while its
// bytes are still in the reader's cache; this takes the work off the decoder, which is
// the pass's slower side. A torn record loses its signature, so the decoder drops it as
// it would have. Returns the damaged records among the first `read` (the rest are the
// reader's zeros): a signature other than "FILE", or an update sequence that does not
// match. A record of zeros was never used: a sound volume may hold such records.
std::uint64_t FixUpChunk(std::uint8_t* chunk, std::uint64_t count, std::uint64_t read, std::size_t recordSize,
                         std::uint64_t firstRecNo) {
  std::uint64_t damaged = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::span<std::uint8_t> record(chunk + i * recordSize, recordSize);
    if (std::memcmp(record.data(), "FILE", 4) != 0) {
      const bool neverUsed = std::memcmp(record.data(), "\0\0\0\0", 4) == 0;
      if (i < read && !neverUsed) {
        ++damaged;
        DebugLog("Damaged MFT record " + std::to_string(firstRecNo + i) + " (no FILE signature)");
      }
      continue;
    }
    if (platform::ApplyNtfsFixups(record)) continue;
    DebugLog("Dropped torn MFT record " + std::to_string(firstRecNo + i) + " (update sequence mismatch)");
    std::memset(record.data(), 0, 4);
    if (i < read) ++damaged;
  }
  return damaged;
}

std::string DamagedRecordsWarning(std::uint64_t damaged) {
  return damaged == 1 ? std::string("1 record of the table is damaged; what it holds was left out")
                      : std::to_string(damaged) + " records of the table are damaged; what they hold was left out";
}

}  // namespace

void TNTFS_FILES::ProcessSlowSource() {
  // What the path is decides how it is read, before its extension does: a folder named
  // "x.csv" is a folder, and a FIFO named "x.csv" is never opened.
  const std::string path = platform::EncodeFileName(FSource);
  const platform::FileKind kind = platform::KindOf(path);
  // A name that is no local path may still name a portable device or a folder on one.
  const bool deviceName = kind == platform::FileKind::Missing && FMTPDevMan;
  if (kind == platform::FileKind::Missing && !deviceName)
    throw EScanError("Cannot scan \"" + path + "\": " + std::strerror(errno));
  if (kind == platform::FileKind::Folder || deviceName) {
    DebugLog("ProcessMFTRecordStart - DoSlowMode");
    DoSlowMode();
    return;
  }
  if (kind != platform::FileKind::Regular)
    throw EScanError("Cannot scan \"" + path + "\": it is " + std::string(platform::DescribeKind(kind)));
  if (!EndsWithCsv(FSource))
    throw EScanError("Cannot scan \"" + path + "\": it is a file that holds no NTFS volume, table dump or CSV export");
  if (!LoadFromCSV(FSource, CSVHasFilesFlag)) {
    WasError = true;
    SetErrorMessage(FCsvFailure.empty() ? std::string("Failed to import CSV file")
                                        : "Failed to import CSV file, " + FCsvFailure);
  }
}

std::uint64_t TNTFS_FILES::TablePassRecords() {
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  if (!FTableReader && !FMFTFile) throw EScanError("No NTFS volume or dump file is open");
  if (!PlausibleRecordSize(s)) throw EScanError("Invalid file record size");
  std::uint64_t total = FVolData.MftValidDataLength > 0 ? std::uint64_t(FVolData.MftValidDataLength) / s : 0;
  // A record number must fit the index arrays; nothing real comes near this.
  total = std::min<std::uint64_t>(total, kMaxIndexedRecNo);
  NumMFTRecords = std::int32_t(total);
  FRecNoLimit = total;
  return total;
}

std::uint64_t TNTFS_FILES::LocateTableRecord(std::uint64_t recNo, std::uint64_t& contiguous) {
  return FMFTExtentsAvailable ? GetMFTRecordPos2(recNo, contiguous) : GetMFTRecordPos(FMFT, recNo, contiguous);
}

bool TNTFS_FILES::LocateChunk(std::uint64_t recordIndex, std::uint64_t total, std::uint64_t& contiguous,
                              std::uint64_t& position, std::uint64_t& unreadRecords) {
  if (FMFTFile == nullptr) {
    position = LocateTableRecord(recordIndex, contiguous);
    if (position == kNotFound) FUseReadMFTFunction = true;
    return true;
  }
  const std::uint64_t inFile = FMFTFile->Size() / FVolData.BytesPerFileRecordSegment;
  if (recordIndex >= inFile) {
    // A dump shorter than its trailer says: the records that are there count.
    unreadRecords += total - recordIndex;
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

void TNTFS_FILES::ProcessMFTRecords(bool /*IncludeNTFSSpecialFiles*/) {
  DebugLog("ProcessMFTRecordStart - InitializeDirList");
  InitializeDirList();
  WasError = false;
  ErrorMEssage.clear();
  Warnings.clear();
  UnreadFolders.clear();
  CSVHasFilesFlag = false;

  if (FSlowMode) {
    DebugLog("ProcessMFTRecordStart - is FSlowMode");
    ProcessSlowSource();
    return;
  }

  detail::TablePassScope passScope;
  detail::RecordPoolUse poolUse;
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  std::uint64_t total = TablePassRecords();
  std::vector<std::uint8_t> single(s + 12);
  std::uint64_t recordIndex = 0;
  std::uint64_t chunkCount = 0;
  std::uint64_t unreadRecords = 0;
  std::uint64_t damagedRecords = 0;  // told by the reader; the decoder counts its own
  FDamagedRecords = 0;
  const bool dump = FMFTFile != nullptr;

  if (!dump) {
    std::uint64_t count = 0;
    if (LocateTableRecord(0, count) == kNotFound) FUseReadMFTFunction = true;
  }

  // Against the whole table, so that a cancelled pass reports where it stopped.
  const std::uint64_t tableRecords = total;
  const auto percent = [&](std::uint64_t done) { return TablePassPercent(done, tableRecords); };
  const auto report = [&](std::int32_t pct) { ReportTablePass(pct); };

  {
    // The window is what the decoder fills in some milliseconds. A record and its name
    // take about 220 bytes: near the end the window stops there, so that little is left
    // faulted in unused at the end (given back then, but resident meanwhile).
    detail::RecordPrefaulter prefaulter(std::size_t(std::min<std::uint64_t>(total * 256, kPrefaultWindow)),
                                        platform::UsableProcessorCount() >= 4 ? 2 : 1,
                                        std::size_t(total * kRecordBytesExpected));
    TNTFS_ProcessThread decoder(*this, kChunkRecords * s);
    if (OnProgress) OnProgress(index, 0, 0, 0);
    try {
      // A dump's trailer may claim more records than the file holds; size for what is
      // there, so a damaged trailer cannot drive the allocation.
      const std::uint64_t presize = dump ? std::min<std::uint64_t>(total, FMFTFile->Size() / s) : total;
      FFileList.reserve(presize);
      FFileListIndex.assign(presize, 0);
      FDirListIndex.assign(presize, 0);
      while (recordIndex < total) {
        std::uint8_t* buffer = decoder.NextBuffer();
        std::uint64_t contiguous = 0;
        std::uint64_t position = 0;
        if (!LocateChunk(recordIndex, total, contiguous, position, unreadRecords)) break;
        std::uint64_t count;
        std::uint64_t read = 0;  // records of the chunk that hold what the volume holds
        if (!dump && (FUseReadMFTFunction || contiguous < 1)) {
          count = 1;
          if (ReadMFTRecord(recordIndex, single)) {
            std::memcpy(buffer, single.data() + 12, s);
            // Fetched fixed up: a count of 0 keeps the decoder from applying fix-ups again.
            buffer[6] = buffer[7] = 0;
            read = 1;
          } else {
            // Not in use, or not readable: the request does not tell which.
            std::memset(buffer, 0, s);
          }
        } else {
          // The last extent may reach past the valid records; they are not the table's.
          count = std::min({contiguous, kChunkRecords, total - recordIndex});
          const std::size_t bytes = std::size_t(count * s);
          read = count;
          if (dump) {
            const std::size_t got = FMFTFile->ReadAt(recordIndex * s, {buffer, bytes});
            if (got != bytes) {
              const std::size_t whole = got / s * s;
              std::memset(buffer + whole, 0, bytes - whole);
              unreadRecords += (bytes - whole) / s;
              read = whole / s;
              DebugLog("Dump read failed at record " + std::to_string(recordIndex) + ": " + std::to_string(got) +
                       " of " + std::to_string(bytes) + " bytes");
            }
          } else {
            const std::size_t got = FTableReader->ReadAt(position, {buffer, bytes});
            if (got != bytes) {
              // Stale bytes from an earlier chunk would decode as these records.
              const std::size_t whole = got / s * s;
              std::memset(buffer + whole, 0, bytes - whole);
              unreadRecords += (bytes - whole) / s;
              read = whole / s;
              DebugLog("Table read failed at record " + std::to_string(recordIndex) + ": " + std::to_string(got) +
                       " of " + std::to_string(bytes) + " bytes");
            }
          }
        }
        damagedRecords += FixUpChunk(buffer, count, read, s, recordIndex);
        if (decoder.HasError()) throw EScanError(decoder.Error());
        decoder.HandOffChunk(recordIndex, std::int32_t(count));
        recordIndex += count;
        if (FCancelled.load(std::memory_order_acquire)) total = recordIndex;
        ++chunkCount;
        if (chunkCount % 10 == 0) report(percent(recordIndex));
      }
      decoder.WaitUntilIdle();
      // A failure while the last chunk was decoded must not be lost.
      if (decoder.HasError()) throw EScanError(decoder.Error());
    } catch (const std::exception& e) {
      WasError = true;
      SetErrorMessage(e.what());
      DebugLog(std::string("Table pass failed: ") + e.what());
    }
  }  // the decoder thread ends here, before the second pass touches the store

  if (unreadRecords > 0 && !WasError)
    AddWarning("Could not read " + std::to_string(unreadRecords) + " records of the table; they were left out");
  report(percent(recordIndex));
  ProcessOutOfSequenceRecords();
  // The decoder thread has ended: its count is complete and visible here.
  if (const std::uint64_t damaged = damagedRecords + FDamagedRecords; damaged > 0 && !WasError)
    AddWarning(DamagedRecordsWarning(damaged));
  NameRootAfterTarget();
  report(100);
  CleanUpAfterPass(true, true);
  CloseSource();
  FreeRecordsToDispose();
}

}  // namespace veltrum::scan
