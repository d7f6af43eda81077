// The engine's private state, for tests, fuzzers and benchmarks that build or check it
// directly: the source's geometry and trailer, the record-number indexes, the table
// pass's side lists, the CSV import's and the device scan's details. The window and the
// exports never see these. Use: Internals(engine).FVolData.
#pragma once

#include <utility>

#include "scan/NtfsFiles.h"

namespace veltrum::scan {

// Engine: TNTFS_FILES, or const TNTFS_FILES for read-only access.
template <typename Engine>
class TEngineInternals {
 public:
  explicit TEngineInternals(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;

 public:
  // Each a reference to the engine's field of that name.
#define VELTRUM_ENGINE_FIELD(name) decltype((std::declval<Engine&>().name)) name = engine_.name;
  VELTRUM_ENGINE_FIELD(FBytesPerCluster)
  VELTRUM_ENGINE_FIELD(FSlowMode)
  VELTRUM_ENGINE_FIELD(FSourceRead)
  VELTRUM_ENGINE_FIELD(FMFTFile)
  VELTRUM_ENGINE_FIELD(FVolumeHandle)
  VELTRUM_ENGINE_FIELD(FTableReader)
  VELTRUM_ENGINE_FIELD(FDriveLetter)
  VELTRUM_ENGINE_FIELD(FVolData)
  VELTRUM_ENGINE_FIELD(FMFT)
  VELTRUM_ENGINE_FIELD(FMFT_UPCASE)
  VELTRUM_ENGINE_FIELD(FUseReadMFTFunction)
  VELTRUM_ENGINE_FIELD(FVOLDATAFLAG)
  VELTRUM_ENGINE_FIELD(FVOLDATADRIVELETTER)
  VELTRUM_ENGINE_FIELD(FMFTExtentsAvailable)
  VELTRUM_ENGINE_FIELD(FMFTExtents)
  VELTRUM_ENGINE_FIELD(FRecNoLimit)
  VELTRUM_ENGINE_FIELD(FFileListIndex)
  VELTRUM_ENGINE_FIELD(FDirListIndex)
  VELTRUM_ENGINE_FIELD(FOOSFileList)
  VELTRUM_ENGINE_FIELD(FFreemeList)
  VELTRUM_ENGINE_FIELD(FExFileList)
  VELTRUM_ENGINE_FIELD(FIndexFileList)
  VELTRUM_ENGINE_FIELD(FBaseFileList)
  VELTRUM_ENGINE_FIELD(FRootName)
  VELTRUM_ENGINE_FIELD(FDumpTableRecords)
  VELTRUM_ENGINE_FIELD(FCsvFailure)
  VELTRUM_ENGINE_FIELD(CsvRowsLeftOut)
  VELTRUM_ENGINE_FIELD(FMTPDevMan)
  VELTRUM_ENGINE_FIELD(FMTPDevice)
  VELTRUM_ENGINE_FIELD(FMTPDeviceID)
  VELTRUM_ENGINE_FIELD(FMTPFriendlyName)
#undef VELTRUM_ENGINE_FIELD
};

inline TEngineInternals<TNTFS_FILES> Internals(TNTFS_FILES& engine) { return TEngineInternals<TNTFS_FILES>(engine); }
inline TEngineInternals<const TNTFS_FILES> Internals(const TNTFS_FILES& engine) {
  return TEngineInternals<const TNTFS_FILES>(engine);
}

}  // namespace veltrum::scan
