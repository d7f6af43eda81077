// Construction of a TNTFS_FILES engine and its access to an NTFS volume: opening the
// volume, its volume data and $MFT extents, records 0 and 10, positions in the table,
// the direct record request and reading a file's data through its runs. The table pass
// lives in MftPass.cpp, the dump file in MftDump.cpp.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/pure/AlignedBuffer.h"
#include "platform/pure/FileNames.h"
#include "platform/Mounts.h"
#include "platform/NtfsVolume.h"
#include "platform/DebugLog.h"
#include "platform/pure/ShownInput.h"
#include "scan/MftDumpFile.h"
#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/HexText.h"
#include "scan/detail/TablePasses.h"

namespace veltrum::scan {

using platform::DebugLog;
namespace detail {
namespace {
std::atomic<int> runningTablePasses{0};
}
void TablePassStarted() noexcept { runningTablePasses.fetch_add(1, std::memory_order_acq_rel); }
void TablePassEnded() noexcept { runningTablePasses.fetch_sub(1, std::memory_order_acq_rel); }
bool TablePassRunning() noexcept { return runningTablePasses.load(std::memory_order_acquire) > 0; }
}  // namespace detail

namespace {

constexpr std::size_t kFirstRecords = 16;

std::string Utf8(std::u16string_view text) { return platform::EncodeFileName(text); }

// The table reads of an open volume.
class TVolumeTableReader final : public TTableReader {
 public:
  explicit TVolumeTableReader(std::shared_ptr<platform::NtfsVolume> volume) : volume_(std::move(volume)) {}
  std::size_t ReadAt(std::uint64_t position, std::span<std::uint8_t> dest) override {
    return volume_->ReadAt(position, dest);
  }
  bool ReadFileRecord(std::uint64_t n, std::span<std::uint8_t> dest) override {
    return volume_->ReadFileRecord(n, dest);
  }
  std::optional<std::vector<std::uint8_t>> ReadRecordBitmap(std::uint64_t records) override {
    return volume_->ReadMftBitmap(records);
  }

 private:
  std::shared_ptr<platform::NtfsVolume> volume_;
};

// Walks a record's runs, calling visit(lcn, startVcn, length) until it returns true.
template <typename Visit>
void WalkRuns(const TMFT_RECORD& record, Visit visit) {
  if (!record.DataRuns) return;
  std::int64_t lcn = 0;
  std::uint64_t start = 0;
  for (const TDATA_RUN& run : *record.DataRuns) {
    lcn = run.IsOffset ? lcn + run.Offset : run.Offset;
    if (visit(lcn, start, run.RunLength)) return;
    start += run.RunLength;
  }
}

}  // namespace

TNTFS_FILES::TNTFS_FILES(const TVolumeSource& source, bool shiftHeld, const TShiftBeep& beep) {
  InitTableSource(source, shiftHeld, beep);
}

TNTFS_FILES::TNTFS_FILES(const TDumpSource& source, bool shiftHeld, const TShiftBeep& beep) {
  InitTableSource(source, shiftHeld, beep);
}

TNTFS_FILES::TNTFS_FILES(const TSlowSource& source, bool shiftHeld, const TShiftBeep& beep) {
  FShiftHeld = shiftHeld;
  InitScanner(source, beep);
}

// A constructor that throws runs no destructor, so the two records the engine decoded
// for itself are released here.
void TNTFS_FILES::InitTableSource(const TScanSource& source, bool shiftHeld, const TShiftBeep& beep) {
  try {
    FShiftHeld = shiftHeld;
    InitScanner(source, beep);
  } catch (...) {
    FreeMFTRecordData(&FMFT);
    FreeMFTRecordData(&FMFT_UPCASE);
    throw;
  }
}

void TNTFS_FILES::InitScanner(const TScanSource& source, const TShiftBeep& beep) {
  DebugLog("Scanner Initialize");
  ResetScanState(beep);
  if (const auto* folder = std::get_if<TSlowSource>(&source)) {
    FSource = folder->Path;
    TSlowState& slow = FSourceState.emplace<TSlowState>();
    const platform::DiskSpace space = platform::QueryDiskSpace(platform::EncodeFileName(FSource));
    if (space.known && space.blockSize > 0 && space.blockSize <= UINT32_MAX)
      slow.BytesPerCluster = std::uint32_t(space.blockSize);
    InitDeviceManager(*folder, slow.Devices);
    return;
  }
  if (const auto* dump = std::get_if<TDumpSource>(&source)) {
    FSource = platform::DecodeFileName(dump->Path);
    OpenDumpSource(*dump);
    return;
  }
  OpenVolumeSource(std::get<TVolumeSource>(source));
}

void TNTFS_FILES::ResetScanState(const TShiftBeep& beep) {
  index = 0;
  NumMFTRecords = 0;
  FUseReadMFTFunction = false;
  FShowMaxModifiedDate = false;
  if (FShiftHeld) {
    DebugLog("Force use MFT Read function");
    FUseReadMFTFunction = true;
    if (beep) beep();
  }
  ZeroMFTRecord(FMFT);
  ZeroMFTRecord(FMFT_UPCASE);
  FSourceState.emplace<std::monostate>();
  FCancelled = false;
  FCutShortByCancel = false;
}

void TNTFS_FILES::OpenVolumeSource(const TVolumeSource& volume) {
  FSource = volume.RootName.empty() ? platform::DecodeFileName(volume.Device) : volume.RootName;
  FDriveLetter = volume.DriveLetter;
  FRootName = FSource;
  std::string name = Utf8(FSource);
  TVolumeState& state = FSourceState.emplace<TVolumeState>();

  try {
    state.Handle = std::make_shared<platform::NtfsVolume>(volume.Device);
    state.TableReader = std::make_shared<TVolumeTableReader>(state.Handle);
  } catch (const platform::NtfsVolumeError& e) {
    DebugLog("Could not open volume " + name + ", error: " + e.what());
    throw EScanError(platform::Said("Could not open the volume %1: %2").Text(platform::QuotedInput(name)).Part(e.Reason()));
  }
  try {
    state.Handle->LoadVolumeData();
  } catch (const platform::NtfsVolumeError& e) {
    DebugLog("Could not get volume data for " + name + ", error: " + e.what());
    throw EScanError(
        platform::Said("Could not read the volume data of %1: %2").Text(platform::QuotedInput(name)).Part(e.Reason()));
  }
  const platform::NtfsVolumeData& v = state.Handle->VolumeData();
  FVolData = {v.VolumeSerialNumber, v.NumberSectors, v.TotalClusters, v.FreeClusters, v.TotalReserved,
              v.BytesPerSector, v.BytesPerCluster, v.BytesPerFileRecordSegment, v.ClustersPerFileRecordSegment,
              v.MftValidDataLength, v.MftStartLcn, v.Mft2StartLcn, v.MftZoneStart, v.MftZoneEnd};
  state.TableStatedBytes = state.Handle->MftStatedLength();
  state.TableInitializedBytes = state.Handle->MftInitializedLength();

  DebugLog("GetMFTExtents");
  try {
    GetMFTExtents(state);
  } catch (const std::exception& e) {
    DebugLog(std::string("Exception in GetMFTExtents: ") + e.what());
  }

  platform::AlignedBuffer buffer(kFirstRecords * std::size_t(FVolData.BytesPerFileRecordSegment));
  DecodeTableRecord(buffer.Span());
  LoadUpcaseTable(buffer.Span().first(FVolData.BytesPerFileRecordSegment));
}

void TNTFS_FILES::DecodeTableRecord(std::span<std::uint8_t> buffer) {
  // Records 0 to 15 as they lie at the table's start (as far as its first run reaches).
  const std::size_t recordSize = FVolData.BytesPerFileRecordSegment;
  std::uint64_t firstCount = 0;
  std::uint64_t start = GetMFTRecordPos2(0, firstCount);
  std::size_t firstRecords = std::size_t(std::min<std::uint64_t>(kFirstRecords, firstCount));
  THardLinkList links;
  bool decoded = start != kNotFound && firstRecords > 0 &&
                 Volume()->Handle->ReadAt(start, buffer.first(firstRecords * recordSize)) ==
                     firstRecords * recordSize &&
                 DecodeMFTRecord(buffer.first(recordSize), FMFT, 0, links, {.KeepRuns = true});
  links.FreeAll();
  if (!decoded) {
    DebugLog("Could not decode first MFT record");
    throw EScanError(platform::Said("Could not decode first MFT record!"));
  }

  DebugLog("Checking attributes");
  if (!FMFT.AttribList) return;
  // The table's own runs continue in extension records among the first ones.
  TMFT_RECORD extension{};
  for (const TATTRIB_RECORD& entry : TAttribArray(*FMFT.AttribList)) {
    std::uint64_t n = entry.FileRef & kRecordNumberMask;
    if (entry.AttribType != 0x80 || n < 1 || n >= firstRecords) continue;
    FreeMFTRecordData(&extension);
    ZeroMFTRecord(extension);
    if (!DecodeMFTRecord(buffer.subspan(n * recordSize, recordSize), extension, n, links, {.KeepRuns = true}))
      break;
    links.FreeAll();
    DebugLog("Merging data runs");
    if (extension.DataRuns && FMFT.DataRuns) {
      FMFT.DataRuns->insert(FMFT.DataRuns->end(), extension.DataRuns->begin(), extension.DataRuns->end());
      FMFT.NumDataRuns = std::int32_t(FMFT.DataRuns->size());
    }
  }
  links.FreeAll();
  FreeMFTRecordData(&extension);
}

void TNTFS_FILES::LoadUpcaseTable(std::span<std::uint8_t> recordBuffer) {
  const std::size_t recordSize = recordBuffer.size();
  THardLinkList links;
  std::uint64_t count = 0;
  const TVolumeState& volume = *Volume();
  std::uint64_t upcasePlace = volume.ExtentsAvailable ? GetMFTRecordPos2(10, count) : GetMFTRecordPos(FMFT, 10, count);
  const bool decoded = upcasePlace != kNotFound &&
                       volume.Handle->ReadAt(upcasePlace, recordBuffer) == recordSize &&
                       DecodeMFTRecord(recordBuffer, FMFT_UPCASE, 10, links, {.KeepRuns = true});
  links.FreeAll();
  if (!decoded) {
    DebugLog("Could not decode first MFT Upcase record!");
    throw EScanError(platform::Said("Could not decode first MFT Upcase record!"));
  }

  std::vector<std::uint8_t> table(kUpcaseTableBytes);
  std::uint64_t read = 0;
  LoadFileDirect(FMFT_UPCASE, table.data(), table.size(), read);
  FreeMFTRecordData(&FMFT_UPCASE);
  ZeroMFTRecord(FMFT_UPCASE);
  if (read != table.size()) {
    DebugLog("Upcase file incomplete, table kept");
  } else if (std::memcmp(table.data(), UpcaseTable.data(), table.size()) == 0) {
    DebugLog("Upcase file loaded");
  } else if (detail::TablePassRunning()) {
    // Another engine's decoder compares names through the table right now.
    DebugLog("Upcase file differs but a scan is running, table kept");
  } else {
    SetUpcaseTableFromBytes(table);
    DebugLog("Upcase file loaded");
  }
}

void TNTFS_FILES::GetMFTExtents(TVolumeState& volume) {
  DebugLog("GetMFTExtents start");
  volume.Extents.clear();
  // The platform returns the whole run list at once, so this is always one reply.
  DebugLog("ERROR_HANDLE_EOF= 38, ERROR_MORE_DATA=234, NO_ERROR=0");
  DebugLog("FSCTL_GET_RETRIEVAL_POINTERS, StartingVCN= 0");
  std::size_t n = 0;
  for (const platform::NtfsExtent& e : volume.Handle->MftExtents()) {
    if (e.Lcn < 0) break;  // a hole in $MFT: nothing past it can be located
    volume.Extents.push_back({std::uint64_t(e.Vcn), std::uint64_t(e.Length), std::uint64_t(e.Lcn)});
    DebugLog(std::to_string(n) + ", VCNStart: " + detail::HexText(std::uint64_t(e.Vcn)) + ", VCNLength: " +
             detail::HexText(std::uint64_t(e.Length)) + ", LCN: " + detail::HexText(std::uint64_t(e.Lcn)));
    ++n;
  }
  DebugLog("Complete total=" + std::to_string(n));
  volume.ExtentsAvailable = n > 0;
  DebugLog(std::string("FMFTExtentsAvailable=") + (volume.ExtentsAvailable ? "1" : "0"));
}

std::uint64_t TNTFS_FILES::GetMFTRecordPos(const TMFT_RECORD& record, std::uint64_t n, std::uint64_t& count) const {
  count = 0;
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment, c = FVolData.BytesPerCluster;
  if (s == 0 || c == 0 || n > (std::uint64_t(1) << 48)) return kNotFound;
  const std::uint64_t v = n * s / c, w = n * s - v * c;
  std::uint64_t position = kNotFound;
  WalkRuns(record, [&](std::int64_t lcn, std::uint64_t b, std::uint64_t length) {
    if (b <= v && v < b + length) {
      position = std::uint64_t(lcn + std::int64_t(v - b)) * c + w;
      count = ((b + length - v) * c - w) / s;
      return true;
    }
    return false;
  });
  return position;
}

std::uint64_t TNTFS_FILES::GetMFTRecordPos2(std::uint64_t n, std::uint64_t& count) const {
  count = 0;
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment, c = FVolData.BytesPerCluster;
  if (s == 0 || c == 0 || n > (std::uint64_t(1) << 48)) return kNotFound;
  const std::uint64_t v = n * s / c, w = n * s - v * c;
  const TVolumeState* volume = Volume();
  if (!volume) return kNotFound;
  for (const TMFT_EXTENTS& e : volume->Extents) {
    if (e.VCNStart <= v && v < e.VCNStart + e.VCNLength) {
      count = ((e.VCNStart + e.VCNLength - v) * c - w) / s;
      return (v - e.VCNStart + e.LCN) * c + w;
    }
  }
  return kNotFound;
}

std::uint64_t TNTFS_FILES::GetClusterPos(const TMFT_RECORD& record, std::uint64_t vcn, std::uint64_t& left) const {
  left = 0;
  const std::uint64_t c = FVolData.BytesPerCluster;
  std::uint64_t position = kNotFound;
  WalkRuns(record, [&](std::int64_t lcn, std::uint64_t b, std::uint64_t length) {
    if (b <= vcn && vcn < b + length) {
      position = std::uint64_t(lcn + std::int64_t(vcn - b)) * c;
      left = b + length - vcn;
      return true;
    }
    return false;
  });
  return position;
}

std::uint64_t TNTFS_FILES::GetClusterPos2(std::uint64_t vcn, std::uint64_t& left) const {
  left = 0;
  const TVolumeState* volume = Volume();
  if (!volume) return kNotFound;
  for (const TMFT_EXTENTS& e : volume->Extents) {
    if (e.VCNStart <= vcn && vcn < e.VCNStart + e.VCNLength) {
      left = e.VCNStart + e.VCNLength - vcn;
      return (vcn - e.VCNStart + e.LCN) * FVolData.BytesPerCluster;
    }
  }
  return kNotFound;
}

bool TNTFS_FILES::ReadMFTRecord(std::uint64_t n, std::span<std::uint8_t> buffer) {
  const std::size_t s = FVolData.BytesPerFileRecordSegment;
  std::fill(buffer.begin(), buffer.end(), 0);
  const TVolumeState* volume = Volume();
  if (!volume || !volume->TableReader || buffer.size() < s + 12) return false;
  if (!volume->TableReader->ReadFileRecord(n, buffer.subspan(12, s))) return false;
  const std::uint32_t length = std::uint32_t(s);
  std::memcpy(buffer.data(), &n, 8);
  std::memcpy(buffer.data() + 8, &length, 4);
  return true;
}

void TNTFS_FILES::LoadFileDirect(const TMFT_RECORD& record, std::uint8_t* destination, std::uint64_t limit,
                                 std::uint64_t& bytesRead) {
  DebugLog("LoadFileDirect MFT Rec No " + std::to_string(record.RecNo));
  bytesRead = 0;
  const std::uint64_t s = FVolData.BytesPerFileRecordSegment;
  const TVolumeState* volume = Volume();
  if (!volume || !volume->Handle || s == 0) return;
  std::uint64_t unit = 0;
  while (limit > 0 && bytesRead < record.FileSize) {
    std::uint64_t count = 0;
    std::uint64_t position = GetMFTRecordPos(record, unit, count);
    if (position == kNotFound || count == 0) return;
    std::uint64_t n = count * s;
    if (n > limit) n = limit;
    else if (bytesRead + n > record.FileSize) n = record.FileSize - bytesRead;
    std::size_t got = volume->Handle->ReadAt(position, {destination + bytesRead, std::size_t(n)});
    bytesRead += got;
    limit -= got;
    if (got != n) return;  // a short read ends the load; the caller sees the byte count
    unit += count;
  }
}

void TNTFS_FILES::CloseSource() {
  if (TDumpState* dump = Dump()) dump->File.reset();
  if (TVolumeState* volume = Volume()) {
    volume->TableReader.reset();
    volume->Handle.reset();
  }
}

void TNTFS_FILES::CancelProcess() { FCancelled.store(true, std::memory_order_release); }

void TNTFS_FILES::MarkFoldersCutShort() {
  FCutShortByCancel = true;
  for (const PMFT_RECORD record : FFileList) {
    if (record != nullptr && IsFolder(*record)) record->FileFlags |= kRecordCutShort;
  }
}

void TNTFS_FILES::MarkFolderCutShort(TMFT_RECORD& folder) {
  FCutShortByCancel = true;
  MarkCutShort(folder);
}

}  // namespace veltrum::scan
