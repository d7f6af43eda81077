#include "mainwindow/ScanPlan.h"

#include "mainwindow/fileops/FileCommands.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::mainwindow {

TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device,
                   const scan::TVolumeAccess& access) {
  TScanPlan plan;
  if (type == DT_DEVICE) {
    plan.Source = scan::TSlowSource{device.toStdU16String()};
    plan.CurrentDrive = device;
    return plan;
  }
  if (type == DT_MFTFILE) {
    plan.CurrentDrive = PathFromNative(path);
    // The entry opens NTFS images as well as table dumps: a boot sector tells an image
    // (a dump begins with its first table record).
    if (access.NtfsVolumeOf && access.NtfsVolumeOf(path) == path) {
      plan.Source = scan::TVolumeSource{path, plan.CurrentDrive.toStdU16String(), 0};
      return plan;
    }
    plan.Source = scan::TDumpSource{path};
    plan.KeepWhatToWatch = true;
    return plan;
  }
  plan.CurrentDrive = PathFromNative(path);
  if (type == DT_CSVFILE || scan::IsCsvExportName(path)) {
    plan.Source = scan::TSlowSource{plan.CurrentDrive.toStdU16String()};
    plan.WasCsvFile = true;
    return plan;
  }
  plan.Source = scan::ChoosePlaceSource(path, type == DT_NTFSDRIVE, access);
  // An image or device read whole has no folder to watch.
  const auto* volume = std::get_if<scan::TVolumeSource>(&plan.Source);
  if (!volume || volume->Device != path) plan.WhatToWatch = plan.CurrentDrive;
  return plan;
}

TDiskSizeInfo GetDiskSizeInfo(const std::string& path, bool isMountPoint) {
  if (!isMountPoint) return TDiskSizeInfo{PathFromNative(path)};
  return DriveSizeInfo(path, platform::QueryDiskSpace(path));
}

TDiskSizeInfo DriveSizeInfo(const std::string& path, const platform::DiskSpace& space) {
  TDiskSizeInfo info;
  info.itempath = PathFromNative(path);
  if (!space.known) return info;
  info.hastotalandfreespace = true;
  info.totalspace = space.total;
  info.freespace = space.available;
  info.reservedspace = space.reserved();
  return info;
}

}  // namespace veltrum::mainwindow
