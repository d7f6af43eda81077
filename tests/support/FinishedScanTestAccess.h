// The engine behind a finished scan, for tests that check how it was read (the window
// and the exports see only the view).
#pragma once

#include "scan/FinishedScan.h"

namespace veltrum::scan {

struct TFinishedScanTestAccess {
  static const TNTFS_FILES& Engine(const TFinishedScan& scan) { return *scan.engine_; }
};

}  // namespace veltrum::scan
