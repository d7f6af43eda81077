#include "mainwindow/scan/ScanPlan.h"

#include "mainwindow/fileops/FileCommands.h"
#include "platform/DebugLog.h"
#include "scan/ScanSourceChoice.h"

namespace veltrum::mainwindow {

TScanPlan PlanScan(TScanTargetType type, const std::string& path, const QString& device,
                   const scan::TVolumeAccess& access) {
  TScanPlan plan;
  plan.Source = scan::ChooseTargetSource(type, path, device.toStdU16String(), access);
  plan.CurrentDrive = type == DT_DEVICE ? device : PathFromNative(path);
  if (std::holds_alternative<scan::TDumpSource>(plan.Source)) {
    plan.KeepWhatToWatch = true;
    return plan;
  }
  // A device, a listing file and an image or device read whole have no folder to watch.
  if (type == DT_DEVICE || scan::IsListingType(type)) return plan;
  const auto* volume = std::get_if<scan::TVolumeSource>(&plan.Source);
  if (!volume || volume->Device != path) plan.WhatToWatch = plan.CurrentDrive;
  return plan;
}

void LogScanKind(TScanTargetType type, bool ticked) {
  const char* kind = nullptr;
  switch (type) {
    case DT_SUBST: kind = "DT_SUBST"; break;
    case DT_NETWORK: kind = "DT_NETWORK"; break;
    case DT_FOLDER: kind = "DT_FOLDER"; break;
    case DT_USERFOLDER:
    case DT_DEVICE:
      // A ticked entry of the multiple targets' list is one of the user's folders.
      if (ticked) kind = "DT_USERFOLDER";
      else kind = "DT_FOLDER";
      break;
    case DT_MFTFILE: kind = "DT_MFTFILE"; break;
    case DT_CSVFILE: kind = "DT_CSVFILE"; break;
    case DT_MULTIPLE: kind = "DT_MULTIPLE"; break;
    case DT_DRIVE:
    case DT_NTFSDRIVE: break;
  }
  if (kind != nullptr) platform::DebugLog(std::string(ticked ? "MULTI " : "") + kind);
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
