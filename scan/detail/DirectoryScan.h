// The directory scan behind DoSlowMode, with the number of listing threads open to
// callers that must choose it (tests compare a sequential walk with a parallel one).
#pragma once

#include "scan/NtfsFiles.h"
#include "scan/ScanThreads.h"

namespace veltrum::scan::detail {

// Fills the engine's store from the folder tree at engine.FSource, exactly as
// DoSlowMode does, listing folders on `workers` extra threads (0: on the scan thread
// alone). The records and their order do not depend on `workers`.
void ScanFolderTree(TNTFS_FILES& engine, unsigned workers);

}  // namespace veltrum::scan::detail
