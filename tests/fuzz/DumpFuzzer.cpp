// libFuzzer target: a table dump (records and trailer) read as a scan would read it.
#include <cstddef>
#include <cstdint>

#include "scan/NtfsFiles.h"
#include "scan/UpcaseTable.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.mft", data, size);
  try {
    scan::TNTFS_FILES engine(scan::TDumpSource{path}, false);
    engine.ProcessMFTRecords(true);
    engine.CalculateDirSizes(true, false);
  } catch (const scan::EScanError&) {
    // A refused dump is a sound answer.
  }
  return 0;
}
