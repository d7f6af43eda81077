// libFuzzer target: a table dump (records and trailer) read as a scan would read it.
// Besides never crashing, the pass shows or counts every record the dump's own records
// mark in use, loses no entry they name without counting it, and shows nothing larger
// than the volume its trailer describes (tests/scan/support/TableLosses.h). Half the
// mutations change one field of a record (tests/scan/support/TableMutator.h), the
// rest are libFuzzer's own.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "scan/detail/VolumeCapacity.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/scan/support/TableLosses.h"
#include "tests/scan/support/TableMutator.h"

using namespace veltrum;

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// The record size a dump's VOLDATA2 trailer states, else 1024.
std::size_t RecordSizeOf(const std::uint8_t* data, std::size_t size) {
  std::uint32_t recordSize = 1024;
  if (size >= 105 && std::memcmp(data + size - 105, "VOLDATA2", 8) == 0)
    std::memcpy(&recordSize, data + size - 97 + 48, 4);
  return recordSize >= 256 && recordSize <= 65536 ? recordSize : 1024;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::mt19937_64 random(seed);
  if (random() % 2 == 0 && scan::testing::MutateTableBytes({data, size}, 0, RecordSizeOf(data, size), random))
    return size;
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.mft", data, size);
  try {
    scan::TNTFS_FILES engine(scan::TDumpSource{path}, false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true);
    if (!engine.WasError) {
      const auto named = scan::testing::NamedRecordsOfDump({data, size}, engine);
      const auto counted = scan::testing::CountedRecords(engine);
      if (!scan::testing::UncountedLosses(named, engine, counted).empty()) __builtin_trap();
      const auto records = scan::testing::RecordsOfDump({data, size}, engine);
      if (!scan::testing::SilentlyLostRecords(engine, records, scan::testing::HeaderInUseBitmap(records, true), true)
               .empty())
        __builtin_trap();
      // Volume data whose bytes overflow describe no volume to hold the sizes against.
      const std::optional<std::uint64_t> capacity = scan::detail::VolumeCapacity(scan::Internals(engine).FVolData);
      if (capacity && !scan::testing::SizesFitTheVolume(engine, *capacity)) __builtin_trap();
    }
  } catch (const scan::EScanError&) {
    // A refused dump is a sound answer.
  }
  return 0;
}
