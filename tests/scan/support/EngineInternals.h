// The engine's private state, for tests, fuzzers and benchmarks that build or check it
// directly: the source's geometry and trailer, the record-number indexes, the table
// pass's side lists, and the state of its source (SourceState.h). The window and the
// exports never see these. Use: Internals(engine).FVolData.
#pragma once

#include <utility>
#include <variant>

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
  VELTRUM_ENGINE_FIELD(FSourceRead)
  VELTRUM_ENGINE_FIELD(FDriveLetter)
  VELTRUM_ENGINE_FIELD(FVolData)
  VELTRUM_ENGINE_FIELD(FMFT)
  VELTRUM_ENGINE_FIELD(FMFT_UPCASE)
  VELTRUM_ENGINE_FIELD(FUseReadMFTFunction)
  VELTRUM_ENGINE_FIELD(FRecNoLimit)
  VELTRUM_ENGINE_FIELD(FFileListIndex)
  VELTRUM_ENGINE_FIELD(FDirListIndex)
  VELTRUM_ENGINE_FIELD(FOOSFileList)
  VELTRUM_ENGINE_FIELD(FFreemeList)
  VELTRUM_ENGINE_FIELD(FExFileList)
  VELTRUM_ENGINE_FIELD(FIndexFileList)
  VELTRUM_ENGINE_FIELD(FBaseFileList)
  VELTRUM_ENGINE_FIELD(FRootName)
  VELTRUM_ENGINE_FIELD(FUnreadRecords)
  VELTRUM_ENGINE_FIELD(FRecordsInUseCount)
#undef VELTRUM_ENGINE_FIELD

  // The state of the source the engine holds, of the kind asked for. An engine made
  // empty, or one holding another kind, is given a fresh one first, so that a test can
  // set a source up by hand (an empty engine given a table reader, or read in slow mode).
  TVolumeState& Volume() { return Held<TVolumeState>(); }
  TDumpState& Dump() { return Held<TDumpState>(); }
  TSlowState& Slow() { return Held<TSlowState>(); }
  // The source state as it is, for a test that checks which kind the engine holds.
  const TSourceState& SourceState() const { return engine_.FSourceState; }

 private:
  template <typename State>
  State& Held() {
    if (!std::holds_alternative<State>(engine_.FSourceState)) engine_.FSourceState.template emplace<State>();
    return std::get<State>(engine_.FSourceState);
  }
};

inline TEngineInternals<TNTFS_FILES> Internals(TNTFS_FILES& engine) { return TEngineInternals<TNTFS_FILES>(engine); }
inline TEngineInternals<const TNTFS_FILES> Internals(const TNTFS_FILES& engine) {
  return TEngineInternals<const TNTFS_FILES>(engine);
}

}  // namespace veltrum::scan
