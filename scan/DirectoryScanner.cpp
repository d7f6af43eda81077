// The directory scanner: fills a slow-mode engine from a folder tree.
#include "scan/NtfsFiles.h"

namespace veltrum::scan {

void TNTFS_FILES::DoSlowMode() {}

}  // namespace veltrum::scan
