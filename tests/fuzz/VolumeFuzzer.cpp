// libFuzzer target: the NTFS volume structures. The input's first 512 bytes are the
// boot sector; the rest is laid where that boot sector says the table starts (when the
// place lies within 64 MiB, else right after the boot sector), so that record 0, its
// run list and the records after it are read through the volume layer and a table pass.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scan/NtfsFiles.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 512) return 0;
  const std::string path = fuzz::WriteInput("volume.img", data, 512);
  fuzz::AddToInput(path, data + 512, size - 512, TablePlace(data));
  try {
    scan::TNTFS_FILES engine(scan::TVolumeSource{path, u"/fuzz", 0}, false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true);
  } catch (const scan::EScanError&) {
  }
  return 0;
}
