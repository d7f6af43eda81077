// The window's portable devices: the device conversions over its device manager and the
// size record of a scan target.
#include "mainwindow/scan/DevicePaths.h"
#include "mainwindow/scan/ScanPlan.h"
#include "mainwindow/shared/StartupValues.h"
#include "mainwindow/shared/WindowSeams.h"
#include "mainwindow/window/MainWindow.h"
#include "platform/toolkit/NativePath.h"

namespace veltrum::mainwindow {

TDevicePaths TfrmVeltrumMain::DevicePaths() const {
  return TDevicePaths(Startup().PortableDevicesAvailable ? seams_->PortableDevices : nullptr);
}

TDiskSizeInfo TfrmVeltrumMain::TargetSizeInfo(const TScanTarget& target, const std::string& path) const {
  switch (target.Type) {
    case DT_DRIVE:
    case DT_NTFSDRIVE:
      return GetDiskSizeInfo(path, true);
    case DT_DEVICE:
      return DevicePaths().DeviceSizeInfo(target.Device);
    case DT_USERFOLDER:
      // A user folder may be a device path; a native path ("/...") never is, and asking
      // the devices about it would open them for nothing.
      if (!path.empty() && path.front() != '/') return DevicePaths().DeviceSizeInfo(platform::PathFromNative(path));
      return GetDiskSizeInfo(path, false);
    default:
      return GetDiskSizeInfo(path, false);
  }
}

}  // namespace veltrum::mainwindow
