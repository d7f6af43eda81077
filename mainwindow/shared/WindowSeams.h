// What the window asks the system through replaceable functions: the watch budget, the
// target list's sources, raw volume access, the Shift key and its beep, the portable
// devices and the file types' names and icons. The window fills in the system's answers;
// tests hand in their own before the window is used.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/shared/ScanTargets.h"
#include "scan/VolumeAccess.h"

namespace veltrum::platform {
class PortableDeviceBackend;
struct WatchBudget;
}

namespace veltrum::scan {
class TNTFS_FILES;
}

namespace veltrum::mainwindow {

struct TWindowSeams {
  // The user's budget of folder watches, which caps the monitors.
  std::function<std::optional<platform::WatchBudget>()> ReadWatchBudget;
  // The drive list, the devices and the user folders; nil: this machine's.
  std::function<TScanTargetSources()> TargetSources;
  // How a path resolves to an NTFS volume that may be read raw.
  scan::TVolumeAccess VolumeAccess = scan::SystemVolumeAccess();
  // The Shift key, sampled once when engines are made (held, it forces record-by-record
  // table reads and plain folder enumeration), and the beep that says so.
  std::function<bool()> ShiftHeldNow;
  std::function<void()> ShiftBeep;  // a scan::TShiftBeep
  // Where the target list, the scan and the drive-space panel find portable devices.
  std::shared_ptr<platform::PortableDeviceBackend> PortableDevices;
  // Called on a scan thread after each progress report (a TAfterScanProgress); empty:
  // the scan runs on. Checks of the real screen hold a scan there to cancel it part way.
  std::function<void(const scan::TNTFS_FILES& engine)> AfterScanProgress;
  // Called on the UI thread once the treemap is drawn, before the window goes on; empty:
  // it goes on. Checks of the real screen hold the window there, as a large drawing
  // does, to type keys meanwhile.
  std::function<void()> AfterTreemapDrawn;
};

}  // namespace veltrum::mainwindow
