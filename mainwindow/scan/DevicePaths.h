// Places on portable devices and their three names.
//
// A device path is what the target list, the pickers, the command line, the scan and
// the shell commands share: the device's friendly name, then "\" and the names of the
// objects below it ("Phone\Internal storage\DCIM"). Names compare without regard to
// case. A resolved device path is the device's identifier, then "\" and the identifier
// of the object the path names. A shell path is the desktop's name of the place: the
// This-PC folder, "\", the device identifier, then "\" and each object's persistent
// unique identifier. Window-free; the devices come from a platform device manager.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "mainwindow/scan/ScanPlan.h"
#include "platform/PortableDevices.h"

namespace veltrum::scan {
class TDevice;
}

namespace veltrum::mainwindow {

// The desktop's This-PC folder, under which a device's places have their shell paths.
inline constexpr std::u16string_view kThisPcFolder = u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

class TDevicePaths {
 public:
  // devices: where devices are looked up; nullptr when no device list could be made
  // at start-up (every device path then resolves to nothing).
  explicit TDevicePaths(std::shared_ptr<platform::PortableDeviceBackend> devices) : devices_(std::move(devices)) {}

  // The resolved device path, or empty when path names no place on an attached device.
  // Only the named device is opened. A device error while reading it raises.
  std::u16string ResolveDevicePath(std::u16string_view path) const;
  // The device path of a shell path under This PC; anything else unchanged.
  std::u16string ShellPathToDevicePath(std::u16string_view path) const;
  // The shell path of a device path (its object names kept as written); anything else
  // unchanged.
  std::u16string DevicePathToShellPath(std::u16string_view path) const;
  // The path handed to shell commands: a device path's shell path, else path itself
  // (native paths need no long-path prefix).
  std::u16string ShellOperationPath(std::u16string_view path) const;
  // Total and free space of the first storage of the device with this identifier
  // (compared without regard to case); false when no such device has a storage.
  bool GetDeviceCapacity(std::u16string_view deviceId, TDiskSizeInfo& info) const;
  // The size record of a scan target that is not a drive: a device's name alone gets
  // its device's capacity, anything else none. Never raises.
  TDiskSizeInfo DeviceSizeInfo(const QString& name) const;

 private:
  std::shared_ptr<platform::PortableDeviceBackend> devices_;
};

// The identifier of the first child of parent (empty: the device's top-level objects)
// whose object name equals name without regard to case; empty when none does.
std::u16string FindDeviceChildByName(scan::TDevice& device, std::u16string_view name, std::u16string_view parent);

// Appends "\" + object name for each "\"-separated key it can follow down from parent;
// the first key that matches no child ends the walk.
void AppendDeviceObjectNames(std::u16string& result, scan::TDevice& device, std::u16string_view keys,
                             std::u16string_view parent);

}  // namespace veltrum::mainwindow
