// MFT dump files: writing a volume's table with its trailer, and opening a dump for a
// table pass.
//
// Layout (byte-compatible with dumps written on Windows): the table's records in
// record-number order (D bytes), then "VOLDATA2", the 96-byte volume data and one
// drive-letter byte (D + 105 bytes in all). The older form ends in "VOLDATA" and the
// 96 bytes without a letter (D + 103). A file without a trailer is records only. Dumps
// made here store the letter 0. Records fetched one by one (when the table cannot be
// located by runs) are written fixed up with their update-sequence count set to 0, a
// count no volume holds (ApplyDumpedRecordFixups).
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/pure/AlignedBuffer.h"
#include "platform/pure/AsciiText.h"
#include "platform/DataFile.h"
#include "platform/ErrorText.h"
#include "platform/pure/FileNames.h"
#include "platform/NtfsVolume.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/HexText.h"
#include "scan/detail/VolumeCapacity.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace {

constexpr std::size_t kTransfer = 2 * 1024 * 1024;
constexpr std::size_t kVolDataSize = sizeof(TNTFS_VOLUME_DATA_BUFFER);

// The defaults of a dump whose volume data is missing or implausible.
TNTFS_VOLUME_DATA_BUFFER DefaultVolumeData(std::uint64_t fileSize) {
  TNTFS_VOLUME_DATA_BUFFER v{};
  v.BytesPerFileRecordSegment = 1024;
  v.MftValidDataLength = std::int64_t(std::min<std::uint64_t>(fileSize, INT64_MAX));
  v.BytesPerCluster = 4096;
  v.BytesPerSector = 512;
  return v;
}

// Trailer fields come from a file anyone may hand us: the sizes that drive buffers and
// record counts must be sane.
bool PlausibleVolumeData(const TNTFS_VOLUME_DATA_BUFFER& v) {
  auto power = [](std::uint64_t x, std::uint64_t lo, std::uint64_t hi) {
    return x >= lo && x <= hi && std::has_single_bit(x);
  };
  if (!power(v.BytesPerFileRecordSegment, 256, 65536) || !power(v.BytesPerCluster, 256, 2u << 20) ||
      v.MftValidDataLength < 0)
    return false;
  // The table cannot be larger than the volume that holds it.
  const std::optional<std::uint64_t> capacity = detail::VolumeCapacity(v);
  if (capacity && std::uint64_t(v.MftValidDataLength) > *capacity) return false;
  return true;
}

// A letter byte outside A-Z and a-z names no drive; a drive is named in upper case.
char16_t DriveLetterOf(std::uint8_t letter) {
  return platform::IsAsciiLetter(letter) ? char16_t(platform::AsciiUpper(letter)) : 0;
}

// The records at the start of a table are the volume's own files, each beginning with
// "FILE": a dump none of whose first records does holds no table. One torn or zeroed
// record among them is damage the pass counts, no reason to lose the others.
constexpr std::uint64_t kDumpRecordsLookedAt = 16;

[[noreturn]] void RefuseDump(const std::string& path, platform::TMessageText reason) {
  DebugLog("Dump " + path + " refused: " + reason.English());
  throw EScanError(
      platform::Said("Cannot read the dump %1: %2").Text(platform::QuotedInput(path)).Part(std::move(reason)));
}

// The records `bytes` of a dump's table hold, a record begun at their end among them.
std::uint64_t RecordsBegun(std::uint64_t bytes, std::uint64_t recordSize) {
  return bytes / recordSize + (bytes % recordSize != 0 ? 1 : 0);
}

void Write(std::ostream& dest, const void* data, std::size_t size) {
  dest.write(static_cast<const char*>(data), std::streamsize(size));
  if (!dest) throw EScanError(platform::Said("Could not write the dump file"));
}

}  // namespace

bool ApplyDumpedRecordFixups(std::span<std::uint8_t> record) {
  constexpr std::size_t kStride = 512;
  const auto word = [&](std::size_t at) { return std::uint16_t(record[at] | record[at + 1] << 8); };
  if (record.size() < 48 || std::memcmp(record.data(), "FILE", 4) != 0 || word(6) != 0)
    return platform::ApplyNtfsFixups(record);
  const std::size_t offset = word(4);
  const std::size_t strides = record.size() / kStride;
  if (offset % 2 != 0 || offset + 2 * (strides + 1) > record.size()) return false;
  for (std::size_t i = 1; i <= strides; ++i)
    if (word(i * kStride - 2) != word(offset + 2 * i)) return false;
  return true;
}

TMftDumpFile::TMftDumpFile(const std::string& path) {
  platform::DataFile file;
  if (const platform::DataFileFailure failure = platform::OpenDataFile(path, file);
      failure != platform::DataFileFailure::None)
    throw EScanError(platform::Said("Cannot open the file %1: %2")
                         .Text(platform::QuotedInput(path))
                         .Part(platform::DataFileFailureReason(failure, errno)));
  fd_ = std::move(file.fd);
  size_ = file.size;
}

std::size_t TMftDumpFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest) const {
  // A failed read counts as a short one: the caller reports the records it could not read.
  return platform::ReadAt(fd_.Get(), dest, offset).value_or(0);
}

void TNTFS_FILES::OpenDumpSource(const TDumpSource& source) {
  // Named after the dump unless a trailer names the drive it came from.
  FDriveLetter = 0;
  FRootName = FSource;
  TDumpState& dump = FSourceState.emplace<TDumpState>();
  dump.File = std::make_shared<TMftDumpFile>(source.Path);
  const TMftDumpFile& file = *dump.File;
  const std::uint64_t size = file.Size();
  FVolData = DefaultVolumeData(size);

  TNTFS_VOLUME_DATA_BUFFER trailer{};
  std::uint8_t tag[8]{};
  std::uint8_t letter = 0;
  bool found = false;
  std::size_t trailerBytes = 0;  // 103 or 105 once a trailer is found
  auto textIs = [&](std::size_t length, const char* expected) {
    // The bytes up to the first zero byte, compared exactly.
    std::size_t end = std::find(tag, tag + length, 0) - tag;
    return std::string_view(reinterpret_cast<const char*>(tag), end) == expected;
  };
  auto readTrailer = [&](std::uint64_t at, std::span<std::uint8_t> into) {
    return file.ReadAt(at, into) == into.size();
  };
  auto volumeBytes = std::span(reinterpret_cast<std::uint8_t*>(&trailer), kVolDataSize);
  if (size >= 103 && readTrailer(size - 103, {tag, 7}) && textIs(7, "VOLDATA") &&
      readTrailer(size - 96, volumeBytes)) {
    found = true;
    trailerBytes = 103;
  } else if (size >= 105 && readTrailer(size - 105, {tag, 8}) && textIs(8, "VOLDATA2") &&
             readTrailer(size - 97, volumeBytes) && readTrailer(size - 1, {&letter, 1})) {
    found = true;
    trailerBytes = 105;
  }
  if (found && !PlausibleVolumeData(trailer)) {
    // The trailer's place is known, its values are not: the records are read with the
    // defaults, and the pass tells so.
    DebugLog("Dump " + source.Path + ": the trailer holds impossible volume data; read with the defaults");
    dump.TrailerDamaged = true;
    found = false;
  }
  if (found) {
    FVolData = trailer;
    dump.VolumeDataTrailer = true;
    // A dump made on Windows names its root after the drive ("D:"); the older trailer
    // has no letter byte and stands for drive C:.
    const char16_t drive = trailerBytes == 105 ? DriveLetterOf(letter) : u'C';
    if (trailerBytes == 105) dump.TrailerDriveLetter = drive;
    if (drive != 0) {
      FDriveLetter = drive;
      FRootName.clear();
    }
  }
  const std::uint64_t tableBytes = size - trailerBytes;
  CheckDumpHoldsATable(file, source.Path, tableBytes);
  if (!found) TakeClusterSizeFromRecords();
  const TDumpTableLength table = DumpTableLength(tableBytes, found);
  dump.TableRecords = table.Initialized;
  dump.LengthsStated = table.Disagreement;
  const std::uint64_t held = RecordsBegun(tableBytes, FVolData.BytesPerFileRecordSegment);
  dump.RecordsBeyondTable = held > table.Held ? held - table.Held : 0;
}

void TNTFS_FILES::CheckDumpHoldsATable(const TMftDumpFile& file, const std::string& path,
                                       std::uint64_t tableBytes) {
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  if (tableBytes < s) RefuseDump(path, platform::Said("it is too short to hold a file table"));
  const std::uint64_t records = std::min(tableBytes / s, kDumpRecordsLookedAt);
  for (std::uint64_t r = 0; r < records; ++r) {
    std::uint8_t signature[4]{};
    if (file.ReadAt(r * s, signature) == sizeof signature && std::memcmp(signature, "FILE", 4) == 0) return;
  }
  RefuseDump(path, platform::Said("it holds no file table"));
}

void TNTFS_FILES::TakeClusterSizeFromRecords() {
  // The table's own records state it as surely as volume data would: the table's record
  // 0, or its mirror (record 1), whose data never continues in another record.
  TDumpState& dump = *Dump();
  const std::uint32_t s = FVolData.BytesPerFileRecordSegment;
  std::vector<std::uint8_t> record(s);
  for (const std::uint64_t n : {0, 1}) {
    if (dump.File->ReadAt(n * s, record) != s || !ApplyDumpedRecordFixups(record)) continue;
    if (const std::optional<std::uint32_t> cluster = platform::NtfsStatedClusterSize(record)) {
      FVolData.BytesPerCluster = *cluster;
      dump.ClusterSizeFromRecords = true;
      return;
    }
  }
  DebugLog("No record of the dump states its cluster size; 4096 bytes are assumed");
}

bool TNTFS_FILES::ClusterSizeAssumed() const {
  const TDumpState* dump = Dump();
  return dump != nullptr && !dump->VolumeDataTrailer && !dump->ClusterSizeFromRecords;
}

TNTFS_FILES::TDumpTableLength TNTFS_FILES::DumpTableLength(std::uint64_t tableBytes, bool trailer) const {
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment;
  const auto records = [s](std::uint64_t bytes) { return RecordsBegun(bytes, s); };
  // The trailer states the table's initialized length, which the pass reads; without
  // one, a record begun at the end of the file was a record of the table.
  TDumpTableLength length;
  length.Initialized = records(trailer ? std::uint64_t(FVolData.MftValidDataLength) : tableBytes);
  // Record 0 states it too, and its data size, past its initialized data free records.
  // A length beyond the volume's capacity (when known) is damage of its own and not
  // believed. Where the two disagree, the records are read as far as the longer goes.
  std::vector<std::uint8_t> recordZero(s);
  if (Dump()->File->ReadAt(0, recordZero) == s && ApplyDumpedRecordFixups(recordZero)) {
    const std::optional<std::uint64_t> capacity = detail::VolumeCapacity(FVolData);
    if (const auto stated = platform::NtfsStatedTableLength(recordZero);
        stated && (!capacity || std::max(stated->Initialized, stated->Data) <= *capacity)) {
      if (trailer && stated->Initialized != std::uint64_t(FVolData.MftValidDataLength))
        length.Disagreement = {std::uint64_t(FVolData.MftValidDataLength), stated->Initialized};
      length.Initialized = std::max(length.Initialized, records(stated->Initialized));
      length.Held = records(stated->Data);
    }
  }
  length.Held = std::max(length.Held, length.Initialized);
  return length;
}

void TNTFS_FILES::SaveFileToStream(PMFT_RECORD mft, std::ostream& dest, bool UseMFTExtents) {
  DebugLog(std::string("SaveFileToStream, UseMFTExtents=") + (UseMFTExtents ? "1" : "0"));
  const TVolumeState* volume = Volume();
  if (!volume || !volume->Handle || !mft) throw EScanError(platform::Said("No NTFS volume is open"));
  platform::NtfsVolume& handle = *volume->Handle;
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment;
  const std::uint64_t c = FVolData.BytesPerCluster;
  platform::AlignedBuffer buffer(kTransfer);
  std::uint64_t done = 0;
  std::uint64_t vcn = 0;
  // The table's record 0 states its length; where that size was damaged (and not
  // used), what the volume can read of the table is written.
  const std::uint64_t total = mft == &FMFT && mft->FileSize == 0 ? std::uint64_t(FVolData.MftValidDataLength)
                                                                  : std::uint64_t(mft->FileSize);
  DebugLog("FileSize=" + detail::HexText(total));
  if (OnProgress) OnProgress(index, 0, 0, std::int64_t(total));

  while (done < total) {
    std::uint64_t left = 0;
    std::uint64_t position;
    if (UseMFTExtents && volume->ExtentsAvailable) {
      position = GetClusterPos2(vcn, left);
      DebugLog("GetClusterPos2 nextcluster: " + detail::HexText(vcn) + ", location=" + detail::HexText(position) +
               ", numclustersfromhere=" + detail::HexText(left));
    } else {
      position = GetClusterPos(*mft, vcn, left);
      DebugLog("GetClusterPos nextcluster: " + detail::HexText(vcn) + ", location=" + detail::HexText(position) +
               ", numclustersfromhere=" + detail::HexText(left));
    }
    if (position == kNotFound || left == 0) {
      DebugLog("Failed to locate");
      if (mft->RecNo != 0) break;
      DebugLog("Fallback to ReadMFTRecord function");
      std::vector<std::uint8_t> record(s + 12);
      for (std::uint64_t i = done / s; i < total / s; ++i) {
        if (ReadMFTRecord(i, record)) {
          // Fixed up already; a count of 0 tells the decoder to leave the record alone.
          record[12 + 6] = record[12 + 7] = 0;
          Write(dest, record.data() + 12, s);
          done += s;
          if (OnProgress) OnProgress(index, std::int32_t(double(done) / double(total) * 100), std::int64_t(done),
                                     std::int64_t(total));
        } else {
          std::fill(record.begin(), record.end(), 0);
          Write(dest, record.data() + 12, s);
        }
      }
      break;
    }
    std::uint64_t remaining = std::min(left * c, total - done);
    while (remaining > 0) {
      std::size_t want = std::size_t(std::min<std::uint64_t>(kTransfer, remaining));
      std::size_t got = handle.ReadAt(position, buffer.Span().first(want));
      Write(dest, buffer.Data(), got);
      done += got;
      remaining -= got;
      position += got;
      if (OnProgress && total != 0)
        OnProgress(index, std::int32_t(double(done) / double(total) * 100), std::int64_t(done), std::int64_t(total));
      if (got != want) {
        // A volume that stops delivering must end the copy, not spin on it; without a
        // trailer the partial file is never taken for a complete dump.
        int error = handle.LastError();
        DebugLog("SaveFileToStream: short read at " + std::to_string(position));
        throw EScanError(error ? platform::Said("Could not read the volume: %1").Text(platform::ErrorText(error))
                               : platform::Said("Could not read the volume: it ended before the table did"));
      }
    }
    vcn += left;
  }

  Write(dest, "VOLDATA2", 8);
  Write(dest, &FVolData, kVolDataSize);
  // The letter a dump made here records: 0 (a Linux volume has none).
  const std::uint8_t letter = std::uint8_t(FDriveLetter & 0xFF);
  Write(dest, &letter, 1);
  if (OnProgress) OnProgress(index, 100, std::int64_t(total), std::int64_t(total));
}

}  // namespace veltrum::scan
