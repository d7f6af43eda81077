// Finds a loaded target's records by full path, for what is reported by path as removed
// (the folder monitors, a delete). Each folder's entries are indexed by name the first
// time a path goes through it, so that after that a removal costs the same however many
// entries its folder holds: a burst of removals in a folder of many files never holds
// the window for the burst times the folder. Names match exactly first, then without
// regard to case (through the upper-case table), as finding a node by path does.
//
// The index points into the scan's records and lives no longer than the scan (the target
// that holds both declares it after the scan). A finished scan gains no records, so what
// is indexed stays true; a record the totals pass has already left out of its folder as
// removed may be missing. UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "scan/MftRecord.h"

namespace veltrum::scan {
class TFinishedScan;
}

namespace veltrum::mainwindow {

class TRecordPathIndex {
 public:
  // The record of scan at path (a full path); nil when the scan holds none there.
  scan::PMFT_RECORD Find(const scan::TFinishedScan& scan, std::u16string_view path);

 private:
  struct TFolderNames {
    std::unordered_map<std::u16string_view, scan::PMFT_RECORD> exact;  // views into the records' names
    // Upper-cased names, made when a name first fails to match exactly; the first of
    // the folder's entries that folds to a name keeps it.
    std::unordered_map<std::u16string, scan::PMFT_RECORD> folded;
    bool foldedMade = false;
  };

  scan::PMFT_RECORD Child(const scan::TMFT_RECORD& folder, std::u16string_view name);

  std::u16string rootPath_;  // the root record's full path, once asked
  std::unordered_map<const scan::TMFT_RECORD*, TFolderNames> folders_;
};

}  // namespace veltrum::mainwindow
