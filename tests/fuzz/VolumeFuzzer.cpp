// libFuzzer target: the NTFS volume structures. The input's first 512 bytes are the
// boot sector; the rest is laid where that boot sector says the table starts (when the
// place lies within 64 MiB, else right after the boot sector), so that record 0, its
// run list and the records after it are read through the volume layer and a table pass.
// Besides never crashing, the pass shows or counts every record the table's bitmap (or,
// where it cannot be read, the records' own headers) marks in use, and shows nothing
// larger than the volume (tests/scan/support/TableLosses.h). Half the mutations change
// one field of a record (tests/scan/support/TableMutator.h), the rest are libFuzzer's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "platform/NtfsVolume.h"
#include "scan/NtfsFiles.h"
#include "scan/detail/VolumeCapacity.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

using namespace veltrum;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::uint64_t TablePlace(const std::uint8_t* boot) {
  std::uint16_t bytesPerSector = 0;
  std::uint64_t mftCluster = 0;
  std::memcpy(&bytesPerSector, boot + 0x0B, 2);
  std::memcpy(&mftCluster, boot + 0x30, 8);
  const std::uint64_t sectorsPerCluster = boot[0x0D];
  const std::uint64_t place = mftCluster * bytesPerSector * sectorsPerCluster;
  const bool sane = mftCluster < (std::uint64_t(1) << 26) && place >= 512 && place < (std::uint64_t(64) << 20);
  return sane ? place : 512;
}

// The record size the boot sector states when it is plausible, else 1024.
std::size_t RecordSizeOf(const std::uint8_t* boot) {
  const auto raw = static_cast<std::int8_t>(boot[0x40]);
  return raw < 0 && raw >= -16 && raw <= -8 ? std::size_t(1) << -raw : 1024;
}

// The table as the volume layer reads it: its records and its bitmap (the records'
// headers where the bitmap cannot be read).
void CheckTheTable(const std::string& path, scan::TNTFS_FILES& engine) {
  platform::NtfsVolume volume(path, platform::NtfsVolume::IoMode::Buffered);
  volume.LoadVolumeData();
  const platform::NtfsVolumeData& v = volume.VolumeData();
  const std::uint64_t count = std::uint64_t(v.MftValidDataLength) / v.BytesPerFileRecordSegment;
  std::vector<scan::testing::TableRecord> records;
  for (std::uint64_t n = 0; n < count && n < 4096; ++n) {
    std::vector<std::uint8_t> raw(v.BytesPerFileRecordSegment);
    const auto place = volume.LocateRecord(n);
    if (!place || volume.ReadAt(place->Offset, raw) != raw.size()) continue;
    records.emplace_back(n, std::move(raw));
  }
  const auto bitmap = volume.ReadMftBitmap(count);
  const std::vector<std::uint8_t> inUse = bitmap ? *bitmap : scan::testing::HeaderInUseBitmap(records);
  if (!scan::testing::SilentlyLostRecords(engine, records, inUse).empty()) __builtin_trap();
  // Volume data whose bytes overflow describe no volume to hold the sizes against.
  const std::optional<std::uint64_t> capacity = scan::detail::VolumeCapacity(scan::Internals(engine).FVolData);
  if (capacity && !scan::testing::SizesFitTheVolume(engine, *capacity)) __builtin_trap();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::mt19937_64 random(seed);
  if (size > 512 && random() % 2 == 0 &&
      scan::testing::MutateTableBytes({data, size}, 512, RecordSizeOf(data), random))
    return size;
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 512) return 0;
  const std::string path = fuzz::WriteInput("volume.img", data, 512);
  fuzz::AddToInput(path, data + 512, size - 512, TablePlace(data));
  try {
    scan::TNTFS_FILES engine(scan::TVolumeSource{path, u"/fuzz", 0}, false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true);
    if (!engine.WasError) CheckTheTable(path, engine);
  } catch (const scan::EScanError&) {
  } catch (const platform::NtfsVolumeError&) {
  }
  return 0;
}
