// The scan the first plain argument asks the window for: the entry of the target list
// it selects and the target then scanned, resolved the way the list's own commands
// resolve it (a drive root named as a folder is scanned as that drive). The scan of
// such a target can start before the window is built. Window-free.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mainwindow/export/core/CommandLineDriver.h"
#include "mainwindow/scan/StartedScan.h"
#include "mainwindow/shared/ScanTargets.h"

namespace veltrum::mainwindow {

struct TCommandLineScan {
  int EntryIndex = -1;  // -1: nothing to scan
  TScanTarget Target;   // the entry with the path to scan
};

// What the driver reads of a target list.
std::vector<exports::TTargetEntry> CommandLineEntries(std::span<const TScanTarget> targets);

// The scan of the driver's choice over the same list; EntryIndex -1 when it found
// nothing or the list has no entry for it.
TCommandLineScan CommandLineScanOf(const exports::TCommandLineTarget& chosen, std::span<const TScanTarget> targets);

// Whether two scans read the same places the same way.
bool SameScanTargets(std::span<const TScanTarget> a, std::span<const TScanTarget> b);

// Starts the scan of argument at once, over the drives of this machine and those a
// restarting instance handed over, when it names a folder, a drive, an NTFS volume, a
// dump or a CSV export; nullptr when it names nothing, names a portable device (the
// window looks those up), or its engine cannot be made (the window tries again and
// tells why).
std::unique_ptr<TStartedScan> StartCommandLineScan(const std::string& argument, const TEngineOptions& options,
                                                   const scan::TDriveSwitchLists& handedOver = {});

}  // namespace veltrum::mainwindow
