// One target whose results the window holds: the scan, its size record, where it was
// read back from and the monitor that follows removals under it. The window keeps one
// list of these, so the results, their sizes and their monitors cannot fall out of step.
#pragma once

#include <QString>

#include <memory>

#include "mainwindow/results/DiskSizeInfo.h"
#include "mainwindow/removals/RecordPathIndex.h"

// Whoever makes, moves or drops an entry includes these two headers; readers need not.
namespace veltrum::scan {
class TFinishedScan;
class TFolderMon;
}  // namespace veltrum::scan

namespace veltrum::mainwindow {

struct TLoadedTarget {
  std::unique_ptr<scan::TFinishedScan> Scan;  // nil for a target that failed
  TDiskSizeInfo Size;
  // The CSV export or dump the records were read back from; empty for a scan of the
  // disk itself.
  QString ListingName;
  // Declared after the scan it watches, so it goes first.
  std::unique_ptr<scan::TFolderMon> Monitor;
  // Its records by path, for the removals reported by path; after the scan, as it
  // points into the scan's records.
  TRecordPathIndex Paths;
  // A record under it was marked removed; its totals are computed again once the burst
  // of removals is over.
  bool NeedsRecompute = false;
  // Its monitor lost changes (more came than the system could queue): the views may
  // show what is gone, and the user has been told to scan again.
  bool ChangesLost = false;
};

// Takes the space the target's scan found into its size record: what its root allocates,
// and whether that falls short of what the root holds.
void TakeScannedSpace(TLoadedTarget& target);

}  // namespace veltrum::mainwindow
