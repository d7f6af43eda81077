// libFuzzer target: the CSV re-import and the folder totals over what it built.
#include <cstddef>
#include <cstdint>

#include "platform/FileNames.h"
#include "scan/NtfsFiles.h"
#include "tests/fuzz/FuzzInput.h"

using namespace veltrum;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("input.csv", data, size);
  try {
    scan::TNTFS_FILES engine;
    engine.FSlowMode = true;
    engine.LoadFromCSV(platform::DecodeFileName(path), engine.CSVHasFilesFlag);
    engine.CalculateDirSizes(true, true);
    for (const scan::PMFT_RECORD record : engine.FFileList)
      if (record != nullptr) (void)scan::GetFullPath(record);
  } catch (const scan::EScanError&) {
  }
  return 0;
}
