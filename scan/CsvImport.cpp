// The CSV re-import: rebuilds records from a file of the CSV export.
#include "scan/NtfsFiles.h"

namespace veltrum::scan {

bool TNTFS_FILES::LoadFromCSV(const std::u16string& /*fileName*/, bool& csvHasFilesFlag) {
  csvHasFilesFlag = false;
  return false;
}

}  // namespace veltrum::scan
