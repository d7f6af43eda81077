// libFuzzer target: a table dump (records and trailer) read as a scan would read it.
// Besides never crashing, the pass loses no entry that the dump's records name without
// counting it (tests/scan/support/TableLosses.h).
#include <cstddef>
#include <cstdint>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/scan/support/TableLosses.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.mft", data, size);
  try {
    scan::TNTFS_FILES engine(scan::TDumpSource{path}, false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true);
    if (!engine.WasError) {
      const auto named = scan::testing::NamedRecordsOfDump({data, size}, engine);
      if (!scan::testing::UncountedLosses(named, engine, engine.DamagedRecords()).empty()) __builtin_trap();
    }
  } catch (const scan::EScanError&) {
    // A refused dump is a sound answer.
  }
  return 0;
}
