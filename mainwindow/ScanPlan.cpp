#include "mainwindow/ScanPlan.h"

#include "platform/Mounts.h"

namespace veltrum::mainwindow {

namespace {
QString Native(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }

bool EndsWithCsv(const std::string& path) {
  return path.size() >= 4 && QString::fromUtf8(path.substr(path.size() - 4)).compare(u".csv", Qt::CaseInsensitive) == 0;
}
}  // namespace

TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device,
                   const scan::TVolumeAccess& access) {
  TScanPlan plan;
  if (type == DT_DEVICE) {
    plan.Source = scan::TSlowSource{device.toStdU16String()};
    plan.CurrentDrive = device;
    return plan;
  }
  if (type == DT_MFTFILE) {
    plan.CurrentDrive = Native(path);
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
  plan.CurrentDrive = Native(path);
  if (type == DT_CSVFILE || EndsWithCsv(path)) {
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
  TDiskSizeInfo info;
  info.itempath = Native(path);
  if (!isMountPoint) return info;
  const platform::DiskSpace space = platform::QueryDiskSpace(path);
  if (!space.known) return info;
  info.hastotalandfreespace = true;
  info.totalspace = space.total;
  info.freespace = space.free;
  return info;
}

}  // namespace veltrum::mainwindow
